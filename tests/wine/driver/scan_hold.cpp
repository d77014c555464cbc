/*
 * Keeps files open for a time and reports, when each is closed, whether its path still names that
 * file. Take records a hold with its start tick; LetGoOfDue, called from polling loops, closes the
 * holds whose time is up; LetGoOfAll polls until none are left; the destructor closes the rest
 * silently.
 */
#include "scan_hold.h"

#include "transcript.h"
#include "utf8.h"

namespace {

const DWORD kPollMs = 10;

// Whether the path names the same file as the handle: the same volume and
// the same file index. Opened without any access and sharing everything,
// which no hold or program refuses.
const char *StateOf(const std::string &path, HANDLE held) {
  HANDLE now = CreateFileW(FromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A path that cannot be opened at all counts as gone.
  if (now == INVALID_HANDLE_VALUE) return "gone";
  BY_HANDLE_FILE_INFORMATION a, b;
  bool same = GetFileInformationByHandle(held, &a) && GetFileInformationByHandle(now, &b) &&
              a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
              a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(now);
  return same ? "the held file" : "replaced while held";
}

}  // namespace

ScanHolds::~ScanHolds() {
  for (const Hold &hold : holds_) CloseHandle(hold.file);
}

bool ScanHolds::Take(const std::string &path, DWORD milliseconds) {
  HANDLE file = CreateFileW(FromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  holds_.push_back(Hold{path, file, GetTickCount(), milliseconds});
  return true;
}

void ScanHolds::LetGo(Transcript &transcript, const Hold &hold) {
  // The state is read before the handle is closed, since StateOf compares the path against it.
  std::string state = StateOf(hold.path, hold.file);
  CloseHandle(hold.file);
  transcript.Line("released " + Quoted(hold.path) + ": " + state);
}

void ScanHolds::LetGoOfDue(Transcript &transcript) {
  DWORD now = GetTickCount();
  for (auto hold = holds_.begin(); hold != holds_.end();) {
    // Unsigned subtraction stays right across the tick count's wrap: taken at 1000 for 500 ms, a
    // hold is kept at 1400 (400 < 500) and let go of at 1500.
    if (now - hold->taken < hold->milliseconds) {
      ++hold;
      continue;
    }
    LetGo(transcript, *hold);
    hold = holds_.erase(hold);
  }
}

void ScanHolds::LetGoOfAll(Transcript &transcript) {
  while (!holds_.empty()) {
    LetGoOfDue(transcript);
    if (!holds_.empty()) Sleep(kPollMs);
  }
}
