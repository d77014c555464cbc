/*
 * Builds the record's expected text from raw bytes in one forward walk, for the targets to compare
 * with the lines the program splits, which JoinLines puts back to back.
 */
#include "record_text.h"

namespace {

// Code page 932's lead bytes: the byte after one belongs to it.
bool StartsDoubleByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

std::string ExpectedRecordText(const unsigned char *bytes, size_t size) {
  std::string text;
  size_t at = 0;
  while (at < size) {
    unsigned char c = bytes[at];
    bool hasNext = at + 1 < size;
    if (c == 0x00 || c == 0x1A) break;
    if (StartsDoubleByte(c)) {
      // A lead byte takes the next byte whatever it is, so a trail byte of 0x00, 0x1A, CR or LF
      // ends nothing; a lead byte that is the last byte stays alone.
      size_t length = hasNext ? 2 : 1;
      text.append(reinterpret_cast<const char *>(bytes + at), length);
      at += length;
    } else if (c == '\r') {
      bool crlf = hasNext && bytes[at + 1] == '\n';
      text += crlf ? "\r\n" : "\r";
      at += crlf ? 2 : 1;
    } else if (c == '\n') {
      text += "\r\n";
      // LF CR is one ending: "\n\r" gives one "\r\n", while "\n\n" gives two.
      at += hasNext && bytes[at + 1] == '\r' ? 2 : 1;
    } else {
      text += static_cast<char>(c);
      ++at;
    }
  }
  return text;
}

std::string JoinLines(const std::list<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line;
  return text;
}
