// The stand-in layer's private-profile reader over any settings file. The
// input's first byte is the size of the buffer given, its second picks the
// section, key and default from a table, and the rest is the file. Beyond
// not crashing:
// - the string read returns the length of what it wrote: strlen of the
//   result, never more than size - 1, with the NUL inside the buffer;
// - nothing is written past the buffer (guard bytes), and a size of 0
//   writes nothing and returns 0;
// - a buffer too small gets the start of what a large one gets;
// - the integer read gives the default where the string is empty, the
//   number where it is plain decimal digits, and 0 where it starts with
//   something that is no number.
// The file lives in a private folder that is removed at exit.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/win32.h"
#include "scratch_folder.h"

namespace {

const ScratchFolder &Folder() {
  static ScratchFolder folder;
  return folder;
}

struct Query {
  const char *section;
  const char *key;
  const char *defaultValue;
};

const std::string kLongDefault(300, 'd');

const Query kQueries[] = {
    {"INSTALL", "InstallFold", ""},
    {"INSTALL", "IsInstall", "0"},
    {"install", "installfold", "C:\\Default  "},
    {"INSTALL", "InstallFold", kLongDefault.c_str()},
    {"", "InstallFold", ""},
    {"INSTALL", "", "-"},
};

const size_t kGuard = 16;
const unsigned char kUnwritten = 0xA5;

// A buffer of `size` bytes followed by guard bytes, all marked unwritten.
std::vector<unsigned char> GuardedBuffer(size_t size) {
  return std::vector<unsigned char>(size + kGuard, kUnwritten);
}

bool UnwrittenFrom(const std::vector<unsigned char> &buffer, size_t from) {
  for (size_t i = from; i < buffer.size(); ++i)
    if (buffer[i] != kUnwritten) return false;
  return true;
}

bool IsPlainDecimal(const std::string &text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const DWORD room = data[0];
  const Query &query = kQueries[data[1] % (sizeof kQueries / sizeof kQueries[0])];
  const std::string file = Folder().File("Lumireth.ini");
  FUZZ_CHECK(WriteWholeFile(file, data + 2, size - 2));

  // Room for the whole value or the whole default.
  const DWORD largeRoom = static_cast<DWORD>(size + strlen(query.defaultValue) + 1);
  std::vector<unsigned char> large = GuardedBuffer(largeRoom);
  DWORD length = GetPrivateProfileStringA(query.section, query.key, query.defaultValue,
                                          reinterpret_cast<char *>(large.data()), largeRoom, file.c_str());
  FUZZ_CHECK(length <= largeRoom - 1);
  FUZZ_CHECK(large[length] == '\0');
  FUZZ_CHECK(strlen(reinterpret_cast<const char *>(large.data())) == length);
  FUZZ_CHECK(UnwrittenFrom(large, largeRoom));
  const std::string value(reinterpret_cast<const char *>(large.data()), length);

  std::vector<unsigned char> small = GuardedBuffer(room);
  DWORD cut = GetPrivateProfileStringA(query.section, query.key, query.defaultValue,
                                       reinterpret_cast<char *>(small.data()), room, file.c_str());
  if (room == 0) {
    FUZZ_CHECK(cut == 0);
    FUZZ_CHECK(UnwrittenFrom(small, 0));
  } else {
    FUZZ_CHECK(cut == (length < room - 1 ? length : room - 1));
    FUZZ_CHECK(small[cut] == '\0');
    FUZZ_CHECK(memcmp(small.data(), value.data(), cut) == 0);
    FUZZ_CHECK(UnwrittenFrom(small, room));
  }

  const int kDefault = 12345;
  UINT number = GetPrivateProfileIntA(query.section, query.key, kDefault, file.c_str());
  std::vector<unsigned char> plain = GuardedBuffer(largeRoom);
  DWORD plainLength = GetPrivateProfileStringA(
      query.section, query.key, "", reinterpret_cast<char *>(plain.data()), largeRoom, file.c_str());
  const std::string text(reinterpret_cast<const char *>(plain.data()), plainLength);
  if (text.empty()) {
    FUZZ_CHECK(number == static_cast<UINT>(kDefault));
  } else if (IsPlainDecimal(text)) {
    FUZZ_CHECK(number == static_cast<UINT>(atoi(text.c_str())));
  } else if (strchr("0123456789+-", text[0]) == nullptr) {
    FUZZ_CHECK(number == 0);
  }
  return 0;
}
