// Turning a Windows-style path into the host's. Separators become '/', and
// names are found case-blind as Windows finds them: a component that does
// not exist as written takes an existing entry that differs from it only in
// the case of ASCII letters. The trail byte of a code page 932 character is
// never folded: 0x41 after a lead byte is part of a character, not an 'A'.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <string>

#include "layer.h"

namespace {

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the two names differ at most in the case of ASCII letters. A
// lead byte and its trail byte must match exactly; since neither is an
// ASCII letter, both names have their lead bytes at the same places.
bool SameNameIgnoringCase(const std::string &a, const char *b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (layer::IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// The entry of `folder` that `name` names case-blind. When several differ
// only in case (a Linux folder may hold them), the first in byte order is
// taken, so that every call agrees on the same one.
bool FindEntryIgnoringCase(const std::string &folder, const std::string &name, std::string *found) {
  DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (const dirent *entry = readdir(dir)) {
    if (!SameNameIgnoringCase(name, entry->d_name)) continue;
    if (!any || std::string(entry->d_name) < *found) *found = entry->d_name;
    any = true;
  }
  closedir(dir);
  return any;
}

// Separators translated; a 0x5C that is a trail byte stays what it is.
std::string WithHostSeparators(const char *path) {
  std::string host;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p; ++p) {
    if (layer::IsLeadByte(*p) && p[1]) {
      host += static_cast<char>(p[0]);
      host += static_cast<char>(p[1]);
      ++p;
    } else {
      host += *p == '\\' ? '/' : static_cast<char>(*p);
    }
  }
  return host;
}

}  // namespace

namespace layer {

size_t LastSeparator(const std::string &path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size())
      ++i;
    else if (path[i] == '\\' || path[i] == '/')
      last = i;
  }
  return last;
}

bool EndsInSeparator(const std::string &path) {
  return !path.empty() && LastSeparator(path) == path.size() - 1;
}

std::string HostPath(const char *path) {
  if (!path) return std::string();
  std::string written = WithHostSeparators(path);

  // Walk the components; `resolved` is the part found so far, separators
  // and empty components kept as written. Once a component is missing in
  // every case, nothing below it can exist, and the rest stays as written.
  std::string resolved;
  size_t pos = 0;
  while (pos < written.size()) {
    if (written[pos] == '/') {
      resolved += '/';
      ++pos;
      continue;
    }
    size_t end = written.find('/', pos);
    if (end == std::string::npos) end = written.size();
    std::string name = written.substr(pos, end - pos);
    pos = end;

    std::string candidate = resolved + name;
    struct stat st;
    if (name == "." || name == ".." || lstat(candidate.c_str(), &st) == 0) {
      resolved = candidate;
      continue;
    }
    std::string found;
    if (errno != ENOENT || !FindEntryIgnoringCase(resolved, name, &found))
      return candidate + written.substr(pos);
    resolved += found;
  }
  return resolved;
}

}  // namespace layer
