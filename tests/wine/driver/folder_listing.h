// What a folder holds: to tell whether anything in it was written, each
// entry's name, attributes, size and time of last write, in the order of
// the names; and the names alone.
#pragma once

#include <string>
#include <vector>

// The listing as one text; empty when the folder cannot be read.
std::string FolderListing(const std::string &folder);

// The names of the folder's entries, in their order; none when the folder
// cannot be read.
std::vector<std::string> NamesIn(const std::string &folder);
