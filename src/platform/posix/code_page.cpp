// Code pages: the system's ANSI code page (932 unless the test control sets
// another), its lead bytes, and the conversions between a code page and
// UTF-16, done by iconv. A byte sequence that has no character in its code
// page becomes U+FFFD, or fails the conversion when the caller asks for
// that; a UTF-16 character that has none in the code page becomes '?'.
#include <errno.h>
#include <iconv.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "layer.h"

namespace {

UINT ansiCodePage = 932;
LANGID displayLanguage = 0;  // the environment's

const char16_t kReplacement = 0xFFFD;

// iconv's name for a code page; null for one the layer does not know.
const char *IconvName(UINT codePage) {
  switch (codePage) {
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    case 949:
      return "CP949";
    case 950:
      return "CP950";
    case 1252:
      return "CP1252";
    case CP_UTF8:
      return "UTF-8";
    default:
      return nullptr;
  }
}

UINT Resolved(UINT codePage) {
  return codePage == CP_ACP ? ansiCodePage : codePage;
}

// The UTF-16 units of iconv's UTF-16LE output, whatever the host's order.
void AppendUtf16(std::u16string *out, const char *bytes, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2)
    out->push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
}

}  // namespace

namespace layer {

UINT AnsiCodePage() {
  return ansiCodePage;
}

void SetAnsiCodePage(UINT codePage) {
  ansiCodePage = codePage;
}

void SetDisplayLanguage(LANGID language) {
  displayLanguage = language;
}

bool IsLeadByte(unsigned char c) {
  switch (ansiCodePage) {
    case 932:
      return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950:
      return c >= 0x81 && c <= 0xFE;
    default:
      return false;
  }
}

bool Widen(UINT codePage, const std::string &bytes, bool strict, std::u16string *wide) {
  wide->clear();
  const char *name = IconvName(Resolved(codePage));
  if (!name) return false;
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = bytes;
  char *src = &in[0];
  size_t srcLeft = in.size();
  bool ok = true;
  while (srcLeft > 0) {
    char buffer[256];
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    AppendUtf16(wide, buffer, static_cast<size_t>(dst - buffer));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: no character starts at this byte.
    if (strict) {
      ok = false;
      break;
    }
    wide->push_back(kReplacement);
    ++src;
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  if (!ok) wide->clear();
  return ok;
}

std::u16string Widen(UINT codePage, const std::string &bytes) {
  std::u16string wide;
  Widen(codePage, bytes, false, &wide);
  return wide;
}

std::string Narrow(UINT codePage, const std::u16string &wide, bool *usedDefault) {
  if (usedDefault) *usedDefault = false;
  std::string out;
  const char *name = IconvName(Resolved(codePage));
  if (!name) return out;
  iconv_t cd = iconv_open(name, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  for (size_t i = 0; i < wide.size(); ++i) {
    // One character at a time, a surrogate pair together.
    char unit[4];
    size_t units = 1;
    unit[0] = static_cast<char>(wide[i] & 0xFF);
    unit[1] = static_cast<char>(wide[i] >> 8);
    if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      unit[2] = static_cast<char>(wide[i + 1] & 0xFF);
      unit[3] = static_cast<char>(wide[i + 1] >> 8);
      units = 2;
    }
    char *src = unit;
    size_t srcLeft = 2 * units;
    char buffer[16];
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      out += '?';
      if (usedDefault) *usedDefault = true;
    } else {
      out.append(buffer, static_cast<size_t>(dst - buffer));
    }
    i += units - 1;
  }
  iconv_close(cd);
  return out;
}

std::string ToUtf8(const std::u16string &wide) {
  return Narrow(CP_UTF8, wide, nullptr);
}

}  // namespace layer

extern "C" {

UINT GetACP(void) {
  return ansiCodePage;
}

// The layer stands for a Japanese Windows, as its code page does, unless
// UPDATER_DISPLAY_LANGUAGE names another: en, zh or ko.
LANGID GetUserDefaultUILanguage(void) {
  if (displayLanguage) return displayLanguage;
  const char *asked = getenv("UPDATER_DISPLAY_LANGUAGE");
  std::string name = asked ? asked : "";
  if (name == "en") return 0x0409;
  if (name == "zh") return 0x0804;
  if (name == "ko") return 0x0412;
  return 0x0411;
}

BOOL IsDBCSLeadByte(BYTE c) {
  return layer::IsLeadByte(c) ? TRUE : FALSE;
}

// A count of -1 takes the text up to its NUL and converts the NUL too. A
// room of 0 asks for the length the result needs.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide, int wideRoom) {
  if (!bytes || byteCount == 0 || byteCount < -1 || wideRoom < 0 || (wideRoom > 0 && !wide)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string in = byteCount == -1 ? std::string(bytes, strlen(bytes) + 1)
                                   : std::string(bytes, static_cast<size_t>(byteCount));
  if (!IconvName(Resolved(codePage))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out;
  if (!layer::Widen(codePage, in, (flags & MB_ERR_INVALID_CHARS) != 0, &out)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  int length = static_cast<int>(out.size());
  if (wideRoom == 0) return length;
  if (length > wideRoom) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(wide, out.data(), out.size() * sizeof(char16_t));
  return length;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideCount, LPSTR bytes, int byteRoom, LPCSTR,
                        BOOL *usedDefaultChar) {
  if (!wide || wideCount == 0 || wideCount < -1 || byteRoom < 0 || (byteRoom > 0 && !bytes) ||
      !IconvName(Resolved(codePage))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t count = 0;
  if (wideCount == -1) {
    while (wide[count]) ++count;
    ++count;  // the NUL
  } else {
    count = static_cast<size_t>(wideCount);
  }
  bool usedDefault = false;
  std::string out = layer::Narrow(codePage, std::u16string(wide, count), &usedDefault);
  if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  int length = static_cast<int>(out.size());
  if (byteRoom == 0) return length;
  if (length > byteRoom) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(bytes, out.data(), out.size());
  return length;
}

}  // extern "C"
