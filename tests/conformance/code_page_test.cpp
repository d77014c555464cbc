// Converting between a code page and UTF-16, as the program does for the
// texts it shows on a system whose code page is not its texts' own: a byte
// sequence without a character fails a strict conversion, a buffer too small
// fails with its own error, and the lead bytes of the system's code page.
#include <string.h>

#include "harness.h"
#include "platform/win32.h"

using namespace conformance;

namespace {

std::string Units(const WCHAR *text, int count) {
  std::string shown;
  for (int i = 0; i < count; ++i) shown += "U+" + std::to_string(static_cast<unsigned>(text[i])) + " ";
  return shown;
}

}  // namespace

CONFORMANCE_TEST(BytesOfACodePageBecomeUtf16) {
  const struct {
    UINT codePage;
    const char *bytes;
    unsigned units[3];
    int count;
  } cases[] = {
      {932, "\x83\x51", {0x30B2}, 1},              // ゲ
      {932, "\x95\x5C", {0x8868}, 1},              // 表, its trail byte 0x5C
      {932, "a\\", {0x61, 0x5C}, 2},               // the backslash stays one
      {1252, "\xC9t\xE9", {0xC9, 0x74, 0xE9}, 3},  // Été
      {936, "\x81\x5C", {0x4E57}, 1},              // 乗
      {949, "\xB0\xD4", {0xAC8C}, 1},              // 게
      {CP_UTF8, "\xC3\x89", {0xC9}, 1},            // É
  };
  int index = 0;
  for (const auto &c : cases) {
    WCHAR out[8];
    memset(out, 0xCC, sizeof out);
    int count = MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes,
                                    static_cast<int>(strlen(c.bytes)), out, 8);
    EXPECT_SAME(count, c.count, index);
    WCHAR expected[3] = {};
    for (int i = 0; i < c.count; ++i) expected[i] = static_cast<WCHAR>(c.units[i]);
    EXPECT_SAME(Units(out, c.count), Units(expected, c.count), index);
    // The room asked for is the count.
    EXPECT_SAME(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes,
                                    static_cast<int>(strlen(c.bytes)), nullptr, 0),
                c.count, index);
    ++index;
  }
}

CONFORMANCE_TEST(AStrictConversionFailsOnBytesWithoutACharacter) {
  const struct {
    UINT codePage;
    const char *bytes;
  } cases[] = {
      {932, "\x83"},          // a lead byte without its trail
      {CP_UTF8, "a\xFF"},     // no UTF-8 character starts with 0xFF
      {CP_UTF8, "\x83\x51"},  // a trail byte alone
      {CP_UTF8, "\xC3"},      // cut short
  };
  int index = 0;
  for (const auto &c : cases) {
    WCHAR out[8];
    SetLastError(0);
    EXPECT_SAME(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes,
                                    static_cast<int>(strlen(c.bytes)), out, 8),
                0, index);
    EXPECT_SAME(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), index);
    ++index;
  }
}

CONFORMANCE_TEST(AConversionThatDoesNotFitFails) {
  WCHAR out[2];
  SetLastError(0);
  EXPECT_SAME(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "abc", 3, out, 2), 0, -1);
  EXPECT_SAME(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), -1);
  // A count of -1 converts the NUL too.
  WCHAR all[4];
  EXPECT_SAME(MultiByteToWideChar(932, 0, "ab", -1, all, 4), 3, -1);
  EXPECT_SAME(static_cast<unsigned>(all[2]), 0u, -1);
}

CONFORMANCE_TEST(Utf16BecomesBytesOfACodePage) {
  const WCHAR text[] = {0x30B2, 0x8868, 0x5C, 0};  // ゲ表 and a backslash
  char out[16];
  memset(out, 0xCC, sizeof out);
  EXPECT_SAME(WideCharToMultiByte(932, 0, text, -1, out, sizeof out, nullptr, nullptr), 6, -1);
  EXPECT_SAME(std::string(out), std::string("\x83\x51\x95\x5C\\"), -1);
  EXPECT_SAME(WideCharToMultiByte(932, 0, text, -1, nullptr, 0, nullptr, nullptr), 6, -1);
}

// The lead bytes of code page 932, where that is the system's code page
// (the Linux layer's, and Wine's in the Japanese locale the suite uses).
CONFORMANCE_TEST(LeadBytesOfTheSystemsCodePage) {
  if (GetACP() != 932) return;
  const struct {
    unsigned byte;
    BOOL lead;
  } cases[] = {{0x41, FALSE}, {0x5C, FALSE}, {0x80, FALSE}, {0x81, TRUE}, {0x9F, TRUE},
               {0xA0, FALSE}, {0xDF, FALSE}, {0xE0, TRUE},  {0xFC, TRUE}, {0xFD, FALSE}};
  int index = 0;
  for (const auto &c : cases) {
    EXPECT_SAME(IsDBCSLeadByte(static_cast<BYTE>(c.byte)) != FALSE, c.lead != FALSE, index);
    ++index;
  }
}
