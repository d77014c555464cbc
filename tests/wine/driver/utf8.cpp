/*
 * Converts between UTF-16 and UTF-8 with the system calls, each time first asking for the size,
 * then converting into a buffer of that size.
 */
#include "utf8.h"

#include <windows.h>

#include <vector>

std::string ToUtf8(const wchar_t *text, size_t length) {
  // Empty input returns at once, since a length of 0 makes the call fail and report a size of 0.
  if (length == 0) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return "<not UTF-16>";
  std::vector<char> utf8(size);
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
  return std::string(utf8.data(), utf8.size());
}

std::wstring FromUtf8(const std::string &text) {
  if (text.empty()) return std::wstring();
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::vector<wchar_t> wide(size);
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return std::wstring(wide.data(), wide.size());
}
