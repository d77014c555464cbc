// The transcript the driver writes: one line for each thing it saw or did,
// in UTF-8. The windows' texts are written as the system shows them, read
// as Unicode; bytes below 0x20 are written as <CR>, <LF>, <TAB> or <XX> in
// hex, so that a line of the transcript is always one line of text. No byte
// of a UTF-8 sequence is below 0x80, so the escapes never split a character.
#pragma once

#include <stdio.h>

#include <string>

class Transcript {
 public:
  explicit Transcript(const char *path);
  ~Transcript();
  Transcript(const Transcript &) = delete;
  Transcript &operator=(const Transcript &) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Writes the line and a line feed, and flushes, so that what was written
  // before a hang is there to read; and the same line to the standard
  // error, after the milliseconds since the transcript was opened.
  void Line(const std::string &line);

 private:
  FILE *file_;
  unsigned long started_;
};

// The text in double quotes, with its control bytes escaped.
std::string Quoted(const std::string &text);
