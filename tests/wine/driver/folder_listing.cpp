/*
 * Lists a folder through a Win32 find over folder\*, dropping . and .., and sorts the result so it
 * does not depend on the order the file system returns entries in. FolderListing makes one line
 * per entry, so two listings compare equal only when no entry was added, removed or changed;
 * NamesIn keeps the names alone.
 */
#include "folder_listing.h"

#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include <algorithm>

#include "utf8.h"

std::string FolderListing(const std::string &folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(FromUtf8(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::string();
  std::vector<std::string> entries;
  do {
    std::string name = ToUtf8(found.cFileName, wcslen(found.cFileName));
    // The run's log is the one file every start writes beside the program.
    if (name == "." || name == ".." || name == "update.log") continue;
    char figures[80];
    // Attributes in hex, then size and last-write time, each as its high:low words, so a rewrite
    // that changes either alters the line.
    snprintf(figures, sizeof figures, " %lx %lu:%lu %lu:%lu", found.dwFileAttributes, found.nFileSizeHigh,
             found.nFileSizeLow, found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime);
    entries.push_back(name + figures);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(entries.begin(), entries.end());
  std::string listing;
  for (const std::string &entry : entries) listing += entry + "\n";
  return listing;
}

std::vector<std::string> NamesIn(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(FromUtf8(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = ToUtf8(found.cFileName, wcslen(found.cFileName));
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}
