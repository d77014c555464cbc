// Code page 932, the code page of every text the program handles.
#pragma once

// The lead bytes of code page 932: the next byte belongs to the same
// character, whatever its value. The ranges are fixed: the system's code
// page is not consulted.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
