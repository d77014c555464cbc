// What a folder holds, to tell whether anything in it was written: each
// entry's name, attributes, size and time of last write, in the order of
// the names.
#pragma once

#include <string>

// The listing as one text; empty when the folder cannot be read.
std::string FolderListing(const std::string &folder);
