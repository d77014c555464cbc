// The process: its error mode, pauses, the millisecond clock and the local
// time, its temporary folder, whether it runs as an administrator, and the
// texts of Windows' error codes. Under the test control a pause takes no
// time and the clock may be the control's own, so that a test of waiting
// is quick and exact.
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "layer.h"

namespace {

UINT errorMode = 0;

}  // namespace

extern "C" {

UINT SetErrorMode(UINT mode) {
  layer::Enter("SetErrorMode", nullptr, {mode});
  UINT previous = errorMode;
  errorMode = mode;
  return previous;
}

void Sleep(DWORD milliseconds) {
  layer::Enter("Sleep", nullptr, {milliseconds});
  if (layer::Observer *o = layer::CurrentObserver()) {
    o->Slept(milliseconds);
    return;
  }
  struct timespec pause = {static_cast<time_t>(milliseconds / 1000),
                           static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

// Milliseconds since an arbitrary start, wrapping at 2^32 as Windows' does.
DWORD GetTickCount(void) {
  DWORD now = 0;
  if (layer::Observer *o = layer::CurrentObserver())
    if (o->Clock(&now)) return now;
  struct timespec clock;
  clock_gettime(CLOCK_MONOTONIC, &clock);
  return static_cast<DWORD>(static_cast<uint64_t>(clock.tv_sec) * 1000u +
                            static_cast<uint64_t>(clock.tv_nsec) / 1000000u);
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_usec / 1000);
}

// TMP, then TEMP, then /tmp, with a separator at its end as Windows gives
// it; the length without the NUL, or the room needed when it does not fit.
DWORD GetTempPathA(DWORD size, LPSTR path) {
  if (layer::Enter("GetTempPathA", nullptr, {size})) return 0;
  const char *folder = getenv("TMP");
  if (!folder || !*folder) folder = getenv("TEMP");
  std::string text = folder && *folder ? folder : "/tmp";
  if (text.back() != '/' && text.back() != '\\') text += '/';
  if (text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  memcpy(path, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// An administrator is the host's root.
BOOL IsUserAnAdmin(void) {
  layer::Enter("IsUserAnAdmin", nullptr);
  return geteuid() == 0 ? TRUE : FALSE;
}

// The codes the program meets, in words of the layer's own; any other is
// named by its number.
DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list *) {
  if (layer::Enter("FormatMessageW", nullptr, {flags, messageId})) return 0;
  static const struct {
    DWORD code;
    const char *text;
  } kTexts[] = {
      {ERROR_SUCCESS, "Done."},
      {ERROR_FILE_NOT_FOUND, "No file of that name."},
      {ERROR_PATH_NOT_FOUND, "No such folder."},
      {ERROR_ACCESS_DENIED, "Access is refused."},
      {ERROR_INVALID_HANDLE, "Not an open handle."},
      {ERROR_WRITE_FAULT, "The device could not be written."},
      {ERROR_READ_FAULT, "The device could not be read."},
      {ERROR_SHARING_VIOLATION, "Another program has the file open."},
      {ERROR_LOCK_VIOLATION, "Another program has locked part of the file."},
      {ERROR_FILE_EXISTS, "The file is already there."},
      {ERROR_DISK_FULL, "The disk is full."},
  };
  const char *text = nullptr;
  for (const auto &known : kTexts)
    if (known.code == messageId) text = known.text;
  if (!text || !buffer || size == 0) {
    SetLastError(text ? ERROR_INSUFFICIENT_BUFFER : 317);  // ERROR_MR_MID_NOT_FOUND
    return 0;
  }
  size_t length = strlen(text);
  if (length + 3 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Windows ends a system message with CR LF.
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<WCHAR>(text[i]);
  buffer[length] = '\r';
  buffer[length + 1] = '\n';
  buffer[length + 2] = 0;
  return static_cast<DWORD>(length + 2);
}

}  // extern "C"
