// Threads and the waits for them. A thread the program starts runs for
// real beside the program's thread; its handle is signalled when it ends,
// and it keeps its exit code. The program's thread waits for it, or for a
// message that arrives meanwhile, as MsgWaitForMultipleObjectsEx does.
#include <chrono>
#include <thread>

#include "layer.h"

namespace {

bool Signalled(HANDLE handle, bool *known) {
  std::shared_ptr<layer::ThreadRecord> record = layer::ThreadOfHandle(handle);
  *known = record != nullptr;
  return record && record->done;
}

// Waits until one of the handles is signalled, or a message waits when
// `input` asks for it, or the time is up. Returns the wait's result.
DWORD Wait(DWORD count, const HANDLE *handles, DWORD milliseconds, bool input) {
  std::unique_lock<std::recursive_mutex> lock(layer::StateLock());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    for (DWORD i = 0; i < count; ++i) {
      bool known = false;
      if (Signalled(handles[i], &known)) return WAIT_OBJECT_0 + i;
      if (!known) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      }
    }
    if (input && layer::InputWaits()) return WAIT_OBJECT_0 + count;
    if (milliseconds == INFINITE) {
      layer::StateChanged().wait(lock);
    } else if (layer::StateChanged().wait_until(lock, deadline) == std::cv_status::timeout) {
      return WAIT_TIMEOUT;
    }
  }
}

}  // namespace

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  if (layer::Enter("CreateThread", nullptr, {flags})) return nullptr;
  if (!start || flags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto record = std::make_shared<layer::ThreadRecord>();
  HANDLE handle = layer::NewThreadHandle(record);
  if (threadId) *threadId = static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle));
  std::thread([record, start, parameter] {
    DWORD exitCode = start(parameter);
    std::lock_guard<std::recursive_mutex> guard(layer::StateLock());
    record->exitCode = exitCode;
    record->done = true;
    layer::StateChanged().notify_all();
  }).detach();
  return handle;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  if (layer::Enter("GetExitCodeThread", nullptr)) return FALSE;
  std::shared_ptr<layer::ThreadRecord> record = layer::ThreadOfHandle(thread);
  if (!record || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(layer::StateLock());
  *exitCode = record->exitCode;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  if (layer::Enter("WaitForSingleObject", nullptr, {milliseconds})) return WAIT_FAILED;
  return Wait(1, &object, milliseconds, false);
}

// Only a wait for any one handle, woken by input that is there (what
// MWMO_INPUTAVAILABLE asks), is what the program uses.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE *handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  if (layer::Enter("MsgWaitForMultipleObjectsEx", nullptr, {count, milliseconds, wakeMask, flags}))
    return WAIT_FAILED;
  if (count > 0 && !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return Wait(count, handles, milliseconds, (wakeMask & QS_ALLINPUT) != 0);
}

}  // extern "C"
