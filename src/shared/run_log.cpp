#include "run_log.h"

#include <string.h>

#include "frontend/product_profile.h"
#include "shared/paths.h"
#include "shared/screen_text.h"
#include "shared/win32_handles.h"

namespace run_log {
namespace {

// The log keeps at most about this much: when a run finds it larger, the
// oldest runs go, down to the newest kKept bytes' worth of whole runs.
const LONGLONG kMost = 1 << 20;
const LONGLONG kKept = 768 << 10;
// Every run begins with a line that begins so.
const char kRunMark[] = "=== ";

HANDLE g_Log = INVALID_HANDLE_VALUE;
char g_Path[MAX_PATH];
char g_Piece[65536];  // the trim's moves, a piece at a time

// Writes the bytes at the log's end; a failure is let go.
void Append(const char *bytes, size_t count) {
  DWORD written = 0;
  if (g_Log != INVALID_HANDLE_VALUE && count)
    WriteFile(g_Log, bytes, static_cast<DWORD>(count), &written, nullptr);
}

// UTF-16 into UTF-8 at out, which has room for `room` bytes; the length.
int ToUtf8(const WCHAR *text, int length, char *out, int room) {
  int used = length ? WideCharToMultiByte(CP_UTF8, 0, text, length, out, room, nullptr, nullptr) : 0;
  return used > 0 ? used : 0;
}

// A line of UTF-16 after the time of day, its line breaks indented.
void AppendLine(const WCHAR *text) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char line[4096];
  int used = wsprintfA(line, "%02u:%02u:%02u.%03u ", static_cast<unsigned>(now.wHour),
                       static_cast<unsigned>(now.wMinute), static_cast<unsigned>(now.wSecond),
                       static_cast<unsigned>(now.wMilliseconds));
  for (const WCHAR *at = text; *at && used < static_cast<int>(sizeof line) - 16;) {
    const WCHAR *end = at;
    while (*end && *end != '\r' && *end != '\n') ++end;
    used += ToUtf8(at, static_cast<int>(end - at), line + used, static_cast<int>(sizeof line) - 16 - used);
    if (*end == '\r' && end[1] == '\n') ++end;
    if (*end) {
      memcpy(line + used, "\r\n    ", 6);
      used += 6;
      ++end;
    }
    at = end;
  }
  memcpy(line + used, "\r\n", 2);
  Append(line, static_cast<size_t>(used) + 2);
}

// A line put together in UTF-16 from parts in the system's code page and
// in UTF-16, cut at its room.
class WideLine {
 public:
  WideLine &Ansi(const char *text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, text_ + used_, kRoom - used_);
    if (length > 0) used_ += length - 1;  // without the NUL it wrote
    text_[used_] = 0;
    return *this;
  }
  WideLine &Wide(const WCHAR *text, size_t length) {
    for (size_t i = 0; text && i < length && text[i] && used_ + 1 < kRoom; ++i) text_[used_++] = text[i];
    text_[used_] = 0;
    return *this;
  }
  const WCHAR *Get() const { return text_; }

 private:
  static const int kRoom = 3000;
  WCHAR text_[kRoom] = {};
  int used_ = 0;
};

// Drops the oldest runs of a log larger than kMost: the bytes from the
// first run that begins in its last kKept bytes move to its start.
void TrimOldRuns(const char *path) {
  FileHandle log(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!log.IsOpen() || !GetFileSizeEx(log.Get(), &size) || size.QuadPart <= kMost) return;
  // The first run mark after the cut; a run larger than all it may keep is
  // cut after a line's end.
  LARGE_INTEGER at;
  at.QuadPart = size.QuadPart - kKept;
  DWORD read = 0;
  if (!SetFilePointerEx(log.Get(), at, nullptr, FILE_BEGIN) ||
      !ReadFile(log.Get(), g_Piece, sizeof g_Piece, &read, nullptr) || read == 0)
    return;
  LONGLONG keepFrom = -1;
  for (DWORD i = 1; i + sizeof kRunMark - 1 <= read && keepFrom < 0; ++i)
    if (g_Piece[i - 1] == '\n' && memcmp(g_Piece + i, kRunMark, sizeof kRunMark - 1) == 0)
      keepFrom = at.QuadPart + i;
  for (DWORD i = 0; i < read && keepFrom < 0; ++i)
    if (g_Piece[i] == '\n') keepFrom = at.QuadPart + i + 1;
  if (keepFrom < 0) return;
  LONGLONG from = keepFrom, to = 0;
  while (from < size.QuadPart) {
    LARGE_INTEGER position;
    position.QuadPart = from;
    DWORD got = 0, written = 0;
    if (!SetFilePointerEx(log.Get(), position, nullptr, FILE_BEGIN) ||
        !ReadFile(log.Get(), g_Piece, sizeof g_Piece, &got, nullptr) || got == 0)
      return;
    position.QuadPart = to;
    if (!SetFilePointerEx(log.Get(), position, nullptr, FILE_BEGIN) ||
        !WriteFile(log.Get(), g_Piece, got, &written, nullptr) || written != got)
      return;
    from += got;
    to += got;
  }
  SetEndOfFile(log.Get());
}

// Opened for appending, shared, so that a second start may add its lines.
HANDLE OpenForAppending(const char *path) {
  TrimOldRuns(path);
  return CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The program's own file name, and the same with ".log" for its
// extension.
bool LogName(char (&program)[MAX_PATH], char (&name)[MAX_PATH]) {
  DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return false;
  const char *file = FileNameOf(program);
  memmove(program, file, strlen(file) + 1);
  file = program;
  const char *dot = strrchr(file, '.');
  size_t stem = dot && dot != file ? static_cast<size_t>(dot - file) : strlen(file);
  if (stem + sizeof ".log" > sizeof name) return false;
  memcpy(name, file, stem);
  memcpy(name + stem, ".log", sizeof ".log");
  return true;
}

// "10.0 build 19045", and Wine's version under Wine, from the system's own
// calls (GetVersionEx reports what the program's manifest allows).
void DescribeWindows(char *out, size_t room) {
  wsprintfA(out, "unknown");
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (!ntdll) return;
  typedef LONG(WINAPI * VersionCall)(OSVERSIONINFOW *);
  typedef const char *(*WineVersionCall)(void);
  VersionCall version =
      reinterpret_cast<VersionCall>(reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlGetVersion")));
  WineVersionCall wine =
      reinterpret_cast<WineVersionCall>(reinterpret_cast<void *>(GetProcAddress(ntdll, "wine_get_version")));
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  int used = 0;
  if (version && version(&info) == 0)
    used = wsprintfA(out, "%u.%u build %u", static_cast<unsigned>(info.dwMajorVersion),
                     static_cast<unsigned>(info.dwMinorVersion), static_cast<unsigned>(info.dwBuildNumber));
  const char *wineVersion = wine ? wine() : nullptr;
  if (wineVersion && static_cast<size_t>(used) + strlen(wineVersion) + 16 < room)
    wsprintfA(out + used, " (Wine %s)", wineVersion);
}

void Close() {
  if (g_Log != INVALID_HANDLE_VALUE) CloseHandle(g_Log);
  g_Log = INVALID_HANDLE_VALUE;
}

}  // namespace

void Start(const char *commandLine) {
  Close();
  char program[MAX_PATH];
  char name[MAX_PATH];
  if (!LogName(program, name)) return;
  // Beside the program, else in the temporary folder.
  char folder[kUpdaterFolderRoom];
  if (FindUpdaterFolder(folder) && JoinPath(g_Path, sizeof g_Path, folder, name))
    g_Log = OpenForAppending(g_Path);
  if (g_Log == INVALID_HANDLE_VALUE) {
    char temporary[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temporary, temporary);
    if (length > 0 && length < sizeof temporary && ConcatPath(g_Path, sizeof g_Path, temporary, name, ""))
      g_Log = OpenForAppending(g_Path);
  }
  if (g_Log == INVALID_HANDLE_VALUE) {
    g_Path[0] = '\0';
    return;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  char header[1024];
  wsprintfA(header, "\r\n%s%04u-%02u-%02u %02u:%02u:%02u %s %s for %s ===\r\n", kRunMark,
            static_cast<unsigned>(now.wYear), static_cast<unsigned>(now.wMonth),
            static_cast<unsigned>(now.wDay), static_cast<unsigned>(now.wHour),
            static_cast<unsigned>(now.wMinute), static_cast<unsigned>(now.wSecond), program, ProgramVersion(),
            Profile().GameName);
  // A log that begins with this run needs no blank line before it.
  LARGE_INTEGER size;
  bool empty = GetFileSizeEx(g_Log, &size) && size.QuadPart == 0;
  Append(header + (empty ? 2 : 0), strlen(header) - (empty ? 2 : 0));
  char windows[128];
  DescribeWindows(windows, sizeof windows);
  Line("Windows %s; ANSI code page %u; display language 0x%04X; administrator: %s; texts in %s", windows,
       static_cast<unsigned>(GetACP()), static_cast<unsigned>(GetUserDefaultUILanguage()),
       IsUserAnAdmin() ? "yes" : "no", ShownLanguage() == Language::English ? "English" : "Japanese");
  Line("command line: \"%s\"; log: %s", commandLine ? commandLine : "", g_Path);
}

void Line(const char *format, ...) {
  if (g_Log == INVALID_HANDLE_VALUE) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  wvsprintfA(text, format, args);
  va_end(args);
  AppendLine(WideLine().Ansi(text).Get());
}

void Failure(const char *what, const char *path, DWORD error) {
  if (g_Log == INVALID_HANDLE_VALUE) return;
  WCHAR words[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                words, sizeof words / sizeof words[0], nullptr);
  while (length > 0 && (words[length - 1] == '\r' || words[length - 1] == '\n' || words[length - 1] == ' '))
    --length;
  words[length] = 0;
  char line[1024];
  wsprintfA(line, "%s %s failed: Windows error %u%s", what, path ? path : "", static_cast<unsigned>(error),
            length ? ": " : "");
  AppendLine(WideLine().Ansi(line).Wide(words, length).Get());
}

void Shown(const char *kind, const WCHAR *caption, const WCHAR *text, int answer) {
  if (g_Log == INVALID_HANDLE_VALUE) return;
  char answered[48];
  const char *button = answer == IDOK       ? "OK"
                       : answer == IDCANCEL ? "Cancel"
                       : answer == IDYES    ? "Yes"
                       : answer == IDNO     ? "No"
                                            : "closed without a button";
  wsprintfA(answered, " -> %s (%d)", button, answer);
  AppendLine(
      WideLine().Ansi(kind).Ansi(" [").Wide(caption, 1000).Ansi("]: ").Wide(text, 2000).Ansi(answered).Get());
}

void Stop(int exitCode) {
  Line("end of the run, exit code %d", exitCode);
  Close();
}

Number::Number(ULONGLONG value) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  int used = 0;
  for (int i = count - 1; i >= 0; --i) {
    text_[used++] = digits[i];
    if (i > 0 && i % 3 == 0) text_[used++] = ',';
  }
  text_[used] = '\0';
}

const char *Path() {
  return g_Path;
}

}  // namespace run_log
