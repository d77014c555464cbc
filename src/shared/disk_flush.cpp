#include "disk_flush.h"

#include "shared/message_pump.h"

namespace {

// The worker's one call; its exit code is the flush's error, or 0.
DWORD WINAPI Flush(LPVOID file) {
  return FlushFileBuffers(static_cast<HANDLE>(file)) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

BOOL FlushServingWindows(HANDLE file) {
  HANDLE worker = CreateThread(nullptr, 0, Flush, file, 0, nullptr);
  if (!worker) return FlushFileBuffers(file);
  // Woken by the worker's end, or by a message that is there to serve
  // (also one that was seen but not taken before the wait began).
  DWORD woke;
  while ((woke = MsgWaitForMultipleObjectsEx(1, &worker, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE)) ==
         WAIT_OBJECT_0 + 1)
    PumpWaitingMessages();
  if (woke != WAIT_OBJECT_0) WaitForSingleObject(worker, INFINITE);
  DWORD error = ERROR_SUCCESS;
  if (!GetExitCodeThread(worker, &error)) error = GetLastError();
  CloseHandle(worker);
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}
