/*
 * Writes transcript lines to a file and echoes them with their time, and quotes texts so control
 * bytes stay visible.
 */
#include "transcript.h"

#include <windows.h>

Transcript::Transcript(const char *path) : file_(fopen(path, "wb")), started_(GetTickCount()) {}

Transcript::~Transcript() {
  if (file_) fclose(file_);
}

void Transcript::Line(const std::string &line) {
  // With no file open, nothing is written, not even to the standard error.
  if (!file_) return;
  fwrite(line.data(), 1, line.size(), file_);
  fputc('\n', file_);
  fflush(file_);
  fprintf(stderr, "%7lu ms %s\n", GetTickCount() - started_, line.c_str());
  fflush(stderr);
}

std::string Quoted(const std::string &text) {
  std::string quoted = "\"";
  // Bytes are read unsigned, so UTF-8 bytes of 0x80 and above pass through; a, tab, b becomes
  // "a<TAB>b".
  for (unsigned char c : text) {
    if (c == '\r') {
      quoted += "<CR>";
    } else if (c == '\n') {
      quoted += "<LF>";
    } else if (c == '\t') {
      quoted += "<TAB>";
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      snprintf(escape, sizeof escape, "<%02X>", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}
