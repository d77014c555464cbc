/*
 * Builds paths into caller buffers with wsprintfA, but only after measuring the result against
 * both the buffer and wsprintfA's own limit. It also finds the updater's folder, tests whether an
 * entry exists, and finds a path's last component while stepping over double-byte characters.
 */
#include "paths.h"

#include "platform/win32.h"
#include "shared/win32_handles.h"

namespace {

// wsprintfA never writes more than this, its NUL included.
const size_t kFormatLimit = 1024;

bool Fits(size_t length, size_t room) {
  // The +1 is the NUL: a result of 1023 characters still fits the limit, but one of 1024 does not.
  return length + 1 <= room && length + 1 <= kFormatLimit;
}

}  // namespace

bool JoinPath(char *out, size_t room, const char *folder, const char *name) {
  // The +1 is the backslash. "C:\Game" and "a.exe" make 13 characters, which need 14 bytes.
  size_t length = static_cast<size_t>(lstrlenA(folder)) + 1 + static_cast<size_t>(lstrlenA(name));
  if (!Fits(length, room)) {
    if (room) out[0] = '\0';
    return false;
  }
  wsprintfA(out, "%s\\%s", folder, name);
  return true;
}

bool ConcatPath(char *out, size_t room, const char *first, const char *second, const char *third) {
  size_t length = static_cast<size_t>(lstrlenA(first)) + static_cast<size_t>(lstrlenA(second)) +
                  static_cast<size_t>(lstrlenA(third));
  if (!Fits(length, room)) {
    if (room) out[0] = '\0';
    return false;
  }
  wsprintfA(out, "%s%s%s", first, second, third);
  return true;
}

bool FindUpdaterFolder(char (&folder)[kUpdaterFolderRoom]) {
  DWORD length = GetModuleFileNameA(nullptr, folder, kUpdaterFolderRoom);
  // A result equal to the room means the path was cut.
  if (length == 0 || length >= kUpdaterFolderRoom) {
    folder[0] = '\0';
    return false;
  }
  PathRemoveFileSpecA(folder);
  return true;
}

bool EntryExists(const char *path) {
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA(path, &found));
  return search.IsOpen();
}

const char *FileNameOf(const char *path) {
  const char *name = path;
  for (const char *at = path; *at; ++at) {
    if (IsPathLeadByte(*at)) {
      // A lead byte with no trail byte ends the scan, so the NUL is never stepped over.
      if (!at[1]) break;
      ++at;
    } else if (*at == '\\' || *at == '/') {
      name = at + 1;
    }
  }
  return name;
}
