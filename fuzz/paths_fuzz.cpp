// The path helpers over any names. The input's first byte picks the helper,
// the next two give the buffer's size (JoinPath and ConcatPath), and the
// rest, split at NUL bytes, gives the names. Nothing may be written past a
// buffer (guard bytes after each), every result is terminated, and beyond
// that:
// - JoinPath and ConcatPath give exactly "%s\%s" or "%s%s%s" when that fits
//   the buffer and wsprintfA's 1,024 bytes, and otherwise false with the
//   buffer emptied;
// - PathRemoveFileSpecA keeps a start of the path, cut at its last separator
//   after the root (or at the root), never at a trail byte; TRUE exactly
//   when it removed something;
// - _splitpath's parts put back together give the path when none was cut;
//   the folder part ends in a separator (unless it was cut), the name part
//   has none, the extension starts at the name's last dot;
// - the layer's path translation keeps every byte, but for a separator,
//   which becomes '/', and an ASCII letter, which may take the case of an
//   entry that exists; it never touches a trail byte;
// - FileNameOf gives what follows the last separator, never a trail byte.
// The input's first byte also picks the system's code page (932, 1252, 936
// or UTF-8), which decides what a trail byte is.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/posix/layer.h"
#include "platform/win32.h"
#include "shared/paths.h"

namespace {

const size_t kGuard = 16;
const char kUnwritten = static_cast<char>(0xA5);
const size_t kFormatLimit = 1024;  // wsprintfA's most, its NUL included

// The system's code page for this input, and its lead bytes, written out
// here apart from the layer's: 932's ranges, 936's, or none for 1252 and
// UTF-8, whose paths no byte takes a backslash along in.
const UINT kCodePages[] = {932, 1252, 936, 65001};
UINT g_CodePage = 932;

bool StartsDoubleByte(unsigned char c) {
  switch (g_CodePage) {
    case 932:
      return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
      return c >= 0x81 && c <= 0xFE;
    default:
      return false;
  }
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// For each byte of the path, whether it is the trail byte of a double-byte
// character.
std::vector<bool> TrailBytes(const std::string &path) {
  std::vector<bool> trail(path.size(), false);
  for (size_t i = 0; i < path.size(); ++i) {
    if (StartsDoubleByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) trail[++i] = true;
  }
  return trail;
}

// A buffer of `room` bytes with guard bytes after it, all marked unwritten.
struct Guarded {
  explicit Guarded(size_t room) : room(room), bytes(room + kGuard, kUnwritten) {}
  char *Data() { return bytes.data(); }
  bool UnwrittenFrom(size_t from) const {
    for (size_t i = from; i < bytes.size(); ++i)
      if (bytes[i] != kUnwritten) return false;
    return true;
  }
  bool TerminatedInside() const { return memchr(bytes.data(), '\0', room) != nullptr; }
  size_t room;
  std::vector<char> bytes;
};

void CheckFormatted(bool fitted, Guarded &out, const std::string &expected) {
  bool fits = expected.size() + 1 <= out.room && expected.size() + 1 <= kFormatLimit;
  FUZZ_CHECK(fitted == fits);
  FUZZ_CHECK(out.UnwrittenFrom(out.room));
  if (fits) {
    FUZZ_CHECK(out.Data() == expected);
  } else if (out.room > 0) {
    FUZZ_CHECK(out.bytes[0] == '\0');
  } else {
    FUZZ_CHECK(out.UnwrittenFrom(0));
  }
}

void CheckRemoveFileSpec(const std::string &path) {
  Guarded buffer(path.size() + 1);
  memcpy(buffer.Data(), path.c_str(), path.size() + 1);
  BOOL removed = PathRemoveFileSpecA(buffer.Data());
  FUZZ_CHECK(buffer.UnwrittenFrom(buffer.room));
  const std::string kept = buffer.Data();
  FUZZ_CHECK(path.compare(0, kept.size(), kept) == 0);
  FUZZ_CHECK(static_cast<bool>(removed) == (kept.size() < path.size()));
  if (!removed) return;

  // The root: "X:\", "X:", a leading separator, or nothing.
  size_t root = 0;
  if (path.size() >= 2 && path[1] == ':' && !StartsDoubleByte(static_cast<unsigned char>(path[0])))
    root = path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  else if (!path.empty() && IsSeparator(path[0]))
    root = 1;
  std::vector<bool> trail = TrailBytes(path);
  size_t cut = kept.size();
  FUZZ_CHECK(cut == root || (cut > root && IsSeparator(path[cut]) && !trail[cut]));
  for (size_t i = cut + 1; i < path.size(); ++i) FUZZ_CHECK(i < root || !IsSeparator(path[i]) || trail[i]);
}

void CheckSplitPath(const std::string &path) {
  Guarded drive(_MAX_DRIVE), dir(_MAX_DIR), name(_MAX_FNAME), ext(_MAX_EXT);
  _splitpath(path.c_str(), drive.Data(), dir.Data(), name.Data(), ext.Data());
  for (Guarded *part : {&drive, &dir, &name, &ext}) {
    FUZZ_CHECK(part->UnwrittenFrom(part->room));
    FUZZ_CHECK(part->TerminatedInside());
  }
  const std::string d = drive.Data(), f = dir.Data(), n = name.Data(), e = ext.Data();
  FUZZ_CHECK(d.empty() || (d.size() == 2 && d[1] == ':'));
  // A folder part cut to its buffer may end anywhere.
  if (!f.empty() && f.size() + 1 < _MAX_DIR) {
    std::vector<bool> trail = TrailBytes(f);
    FUZZ_CHECK(IsSeparator(f.back()) && !trail.back());
  }
  std::vector<bool> trail = TrailBytes(n);
  for (size_t i = 0; i < n.size(); ++i) FUZZ_CHECK(!IsSeparator(n[i]) || trail[i]);
  FUZZ_CHECK(e.empty() || (e[0] == '.' && e.find('.', 1) == std::string::npos));
  bool cut = f.size() + 1 == _MAX_DIR || n.size() + 1 == _MAX_FNAME || e.size() + 1 == _MAX_EXT;
  if (!cut) FUZZ_CHECK(d + f + n + e == path);

  // Every part may be left out.
  _splitpath(path.c_str(), nullptr, nullptr, nullptr, nullptr);
}

// FileNameOf gives what follows the last separator that is no trail byte.
void CheckFileName(const std::string &path) {
  const char *name = FileNameOf(path.c_str());
  FUZZ_CHECK(name >= path.c_str() && name <= path.c_str() + path.size());
  size_t start = static_cast<size_t>(name - path.c_str());
  std::vector<bool> trail = TrailBytes(path);
  FUZZ_CHECK(start == 0 || (IsSeparator(path[start - 1]) && !trail[start - 1]));
  for (size_t i = start; i < path.size(); ++i) FUZZ_CHECK(!IsSeparator(path[i]) || trail[i]);
}

void CheckHostPath(const std::string &path) {
  const std::string host = layer::HostPath(path.c_str());
  FUZZ_CHECK(host.size() == path.size());
  std::vector<bool> trail = TrailBytes(path);
  for (size_t i = 0; i < path.size(); ++i) {
    char expected = path[i] == '\\' && !trail[i] ? '/' : path[i];
    // Names are case-blind: an entry that exists in another case may be
    // taken, but only an ASCII letter outside a double-byte character may
    // change.
    bool otherCase = !trail[i] && IsAsciiLetter(path[i]) && AsciiLower(host[i]) == AsciiLower(path[i]);
    FUZZ_CHECK(host[i] == expected || otherCase);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const unsigned helper = data[0] % 6;
  g_CodePage = kCodePages[data[0] / 6 % 4];
  layer::SetAnsiCodePage(g_CodePage);
  const size_t room = (data[1] | static_cast<size_t>(data[2]) << 8) % 1100;

  // Up to three names; the last one takes the rest of the input.
  std::string names[3];
  const char *at = reinterpret_cast<const char *>(data + 3);
  const char *end = reinterpret_cast<const char *>(data + size);
  for (int i = 0; i < 3 && at <= end; ++i) {
    const char *nul = static_cast<const char *>(memchr(at, '\0', static_cast<size_t>(end - at)));
    const char *stop = nul ? nul : end;
    names[i].assign(at, stop);
    at = stop + 1;
  }

  switch (helper) {
    case 0: {
      Guarded out(room);
      bool fitted = JoinPath(out.Data(), room, names[0].c_str(), names[1].c_str());
      CheckFormatted(fitted, out, names[0] + "\\" + names[1]);
      break;
    }
    case 1: {
      Guarded out(room);
      bool fitted = ConcatPath(out.Data(), room, names[0].c_str(), names[1].c_str(), names[2].c_str());
      CheckFormatted(fitted, out, names[0] + names[1] + names[2]);
      break;
    }
    case 2:
      CheckRemoveFileSpec(names[0]);
      break;
    case 3:
      CheckSplitPath(names[0]);
      break;
    case 4:
      CheckHostPath(names[0]);
      break;
    case 5:
      CheckFileName(names[0]);
      break;
  }
  return 0;
}
