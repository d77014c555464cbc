// The install record's text as its format defines it, written out here by
// itself so that the targets check the program against it rather than
// against its own code.
#pragma once

#include <stddef.h>

#include <list>
#include <string>

// The text of the record's bytes: everything before the first NUL or 0x1A
// that is not the trail byte of a double-byte character, with LF and LF CR
// written as CR LF; CR LF and a lone CR stay as they are.
std::string ExpectedRecordText(const unsigned char *bytes, size_t size);

// The lines back to back.
std::string JoinLines(const std::list<std::string> &lines);
