// The install record's line splitting over any bytes. Beyond not crashing:
// - the lines back to back are the text up to its end mark, with LF and
//   LF CR written as CR LF;
// - every line holds one line ending at most, as its last character, and
//   every line but the last has one;
// - splitting that text again gives the same lines, so a record that was
//   loaded and saved loads as it was;
// - lines already in the list stay in front, and a count of zero or less
//   adds none.
#include <stddef.h>
#include <stdint.h>

#include <list>
#include <string>

#include "fuzz_check.h"
#include "record/split_lines.h"
#include "record_text.h"

namespace {

// Whether a CR or LF stands as a character of its own anywhere but at the
// line's end; a trail byte that looks like one does not count.
bool HasEndingInside(const std::string &line) {
  size_t at = 0;
  while (at < line.size()) {
    unsigned char c = static_cast<unsigned char>(line[at]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead) {
      at += 2;
      continue;
    }
    bool ending = c == '\r' || c == '\n';
    bool last = at + 1 == line.size() || (c == '\r' && at + 2 == line.size() && line[at + 1] == '\n');
    if (ending && !last) return true;
    ++at;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > INT32_MAX) return 0;
  const char *bytes = reinterpret_cast<const char *>(data);
  const int32_t count = static_cast<int32_t>(size);

  std::list<std::string> lines{"present\r\n"};
  SplitLines(lines, bytes, count);
  FUZZ_CHECK(lines.front() == "present\r\n");
  lines.pop_front();

  FUZZ_CHECK(JoinLines(lines) == ExpectedRecordText(data, size));
  size_t index = 0;
  for (const std::string &line : lines) {
    FUZZ_CHECK(!line.empty());
    FUZZ_CHECK(!HasEndingInside(line));
    if (++index < lines.size()) FUZZ_CHECK(HasLineEnding(line));
  }

  std::string text = JoinLines(lines);
  std::list<std::string> again;
  SplitLines(again, text.data(), static_cast<int32_t>(text.size()));
  FUZZ_CHECK(again == lines);

  std::list<std::string> none;
  SplitLines(none, bytes, 0);
  SplitLines(none, bytes, -count);
  FUZZ_CHECK(none.empty());
  return 0;
}
