// Texts between the driver's UTF-8 (its script and its transcript) and the
// UTF-16 of the system's Unicode calls, which read every window alike
// whatever the system's code page and whichever call the program used.
#pragma once

#include <stddef.h>

#include <string>

std::string ToUtf8(const wchar_t *text, size_t length);
std::wstring FromUtf8(const std::string &text);
