// The log of a run, for the maker a player sends it to when an update
// fails: what the program found and did, step by step, every text it
// showed, and every failed call's Windows error code with the system's own
// words for it. Each run appends to a UTF-8 text file named after the
// program (update.log beside update.exe), or, where that folder cannot be
// written, to the same name in the user's temporary folder; the oldest
// runs go when the file passes about 1 MiB. The program never reads it
// back, and a log that cannot be written changes nothing else it does.
#pragma once

#include "platform/win32.h"

namespace run_log {

// Opens the log and writes the run's header: when, which program and
// game, which Windows, its code page and display language, whether the
// program runs as an administrator, the language of its texts and the
// command line.
void Start(const char *commandLine);

// One line, after the time of day. The format is ASCII; its %s arguments
// are paths and names in the system's ANSI code page. A line is cut at
// 1024 bytes, as wsprintfA cuts it.
void Line(const char *format, ...);

// A line for a call that failed: what failed, then the Windows error code
// and the system's text for it.
void Failure(const char *what, const char *path, DWORD error);

// A text the player was shown, and the button that closed it.
void Shown(const char *kind, const WCHAR *caption, const WCHAR *text, int answer);

// The run's last line, and the log closed.
void Stop(int exitCode);

// A count of bytes in decimal digits with thousands separators, for a %s
// of a line: wsprintfA has no conversion for 64 bits.
class Number {
 public:
  explicit Number(ULONGLONG value);
  const char *Text() const { return text_; }

 private:
  char text_[32];
};

// The log's path, empty when it could not be opened.
const char *Path();

}  // namespace run_log
