#include "staged_file.h"

#include <string.h>

#include "shared/message_pump.h"
#include "shared/paths.h"
#include "shared/win32_handles.h"

namespace {

// How many names the new file may try before the run gives up on it.
const int kStagingNames = 10;

// The new file is put on the disk in steps while it is written, so that no
// flush runs long on a slow disk with the thread's windows unserved, and a
// shown progress is never far ahead of the disk. A step starts at 8 MiB and
// is sized by how long its flush took: each flush waits for the disk alone,
// so a fast disk gets few, large steps (up to 256 MiB) and loses nothing,
// while a slow one (a USB stick at 10 MB/s) gets steps of a few hundred
// milliseconds (down to 1 MiB).
const DWORD kFirstFlushStep = 8u << 20;
const DWORD kSmallestFlushStep = 1u << 20;
const DWORD kLargestFlushStep = 256u << 20;
const DWORD kQuickFlushMs = 60;
const DWORD kSlowFlushMs = 250;

// Antivirus scanners and indexers open a file the moment it is closed, and
// for that moment the file may not be written, removed or renamed. These
// refusals are waited out: the pauses grow from 50 ms to 800 ms, 3.15 s in
// all, about the time a scanner on a slow disk takes and short enough that
// a player whose game holds a file is told so soon.
const DWORD kPauses[] = {50, 100, 200, 400, 800, 800, 800};
const size_t kPauseCount = sizeof kPauses / sizeof kPauses[0];

// What one try of a step came to: done, refused for good, or refused for
// a moment (a sharing violation, access denied or a lock violation), which
// is worth waiting out.
enum class Outcome { Done, Failed, Held };

Outcome OutcomeOf(BOOL succeeded) {
  if (succeeded) return Outcome::Done;
  DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION
             ? Outcome::Held
             : Outcome::Failed;
}

// Tries the step until it is done, fails for good, or the pauses are spent;
// one waiting message of the thread is served after each pause.
template <typename Step>
bool Retried(Step step) {
  for (size_t pause = 0;; ++pause) {
    Outcome outcome = step();
    if (outcome == Outcome::Done) return true;
    if (outcome == Outcome::Failed || pause == kPauseCount) return false;
    Sleep(kPauses[pause]);
    PumpOneMessage();
  }
}

// The attributes the new file takes over from the file it replaces. The
// read-only attribute never comes along: such a target is refused.
const DWORD kCarriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

size_t CharacterLength(const char *at) {
  return IsPathLeadByte(at[0]) && at[1] ? 2 : 1;
}

// The name the new file takes at the given attempt, written into out, which
// has room for the name. It is exactly as long as the target's name, so a
// path that fits for the target fits for it, and it begins with '~', which
// no file a game ships begins with. Attempt 0 puts "~" in place of the
// first character ("~atch.pac" for "patch.pac"); attempts 1 to 9 put "~1"
// to "~9" in place of the first two bytes. A two-byte character is never
// split: '~' fills the byte it leaves. False when the name is too short.
bool StagingName(const char *name, int attempt, char *out) {
  size_t prefixLength = attempt == 0 ? 1 : 2;
  size_t dropped = 0;
  const char *rest = name;
  while (dropped < prefixLength) {
    if (!*rest) return false;
    size_t length = CharacterLength(rest);
    rest += length;
    dropped += length;
  }
  memset(out, '~', dropped);
  if (attempt != 0) out[1] = static_cast<char>('0' + attempt);
  memcpy(out + dropped, rest, strlen(rest) + 1);
  return true;
}

// Windows compares names without regard to the case of ASCII letters; a
// trail byte is compared as it is.
bool SameName(const char *a, const char *b) {
  while (*a && *b) {
    size_t length = CharacterLength(a);
    if (length == 2) {
      if (a[0] != b[0] || a[1] != b[1]) return false;
    } else {
      char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
      char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
      if (x != y) return false;
    }
    a += length;
    b += length;
  }
  return *a == *b;
}

// A file under a staging name is what an interrupted run left behind, and
// is removed whatever its attributes. A folder of that name, or a file that
// cannot be removed, keeps the name taken.
bool FreeStagingName(const char *path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  return Retried([path] { return OutcomeOf(DeleteFileA(path)); });
}

// Whether the target may be replaced: it is missing, or it opens for
// writing, so it is neither read-only nor held open by another program.
// Opening it so changes nothing in it. A file held open is waited for a
// moment, as a scanner lets it go; a read-only file or a folder refuses for
// good.
bool TargetWritable(const char *path) {
  return Retried([path] {
    FileHandle target(
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (target.IsOpen() || GetLastError() == ERROR_FILE_NOT_FOUND) return Outcome::Done;
    Outcome outcome = OutcomeOf(FALSE);
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      return Outcome::Failed;
    return outcome;
  });
}

}  // namespace

StagedFile::StagedFile(const char *targetPath)
    : file_(INVALID_HANDLE_VALUE), created_(false), unflushed_(0), flushStep_(kFirstFlushStep) {
  // A path that does not fit names no file this program writes.
  size_t length = strlen(targetPath);
  if (length < kPathRoom) {
    memcpy(target_, targetPath, length + 1);
  } else {
    target_[0] = '\0';
  }
  staging_[0] = '\0';
}

StagedFile::~StagedFile() {
  Discard();
}

bool StagedFile::Create() {
  Discard();
  if (!target_[0] || !TargetWritable(target_)) return false;
  return ChooseAndCreate();
}

bool StagedFile::ChooseAndCreate() {
  const char *name = FileNameOf(target_);
  size_t folderLength = static_cast<size_t>(name - target_);
  for (int attempt = 0; *name && attempt < kStagingNames; ++attempt) {
    memcpy(staging_, target_, folderLength);
    char *stagingName = staging_ + folderLength;
    if (!StagingName(name, attempt, stagingName)) break;
    if (SameName(stagingName, name) || !FreeStagingName(staging_)) continue;
    // A new file only: never one that appeared under the name meanwhile.
    file_ = CreateFileA(staging_, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ != INVALID_HANDLE_VALUE) {
      created_ = true;
      return true;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED &&
        error != ERROR_SHARING_VIOLATION)
      break;  // no name would do: the folder is missing, the disk full
  }
  staging_[0] = '\0';
  return false;
}

bool StagedFile::Write(const void *bytes, DWORD count) {
  DWORD written = 0;
  if (file_ == INVALID_HANDLE_VALUE || !WriteFile(file_, bytes, count, &written, nullptr) || written != count)
    return false;
  unflushed_ += count;
  if (unflushed_ < flushStep_) return true;
  DWORD started = GetTickCount();
  if (!FlushFileBuffers(file_)) return false;
  DWORD took = GetTickCount() - started;
  unflushed_ = 0;
  if (took < kQuickFlushMs && flushStep_ < kLargestFlushStep)
    flushStep_ *= 2;
  else if (took > kSlowFlushMs && flushStep_ > kSmallestFlushStep)
    flushStep_ /= 2;
  return true;
}

StagedFile::ReplaceResult StagedFile::Replace() {
  if (!created_ || file_ == INVALID_HANDLE_VALUE) return NotReplaced;
  // On the disk before the rename, so that a power cut can never leave the
  // target's name on a file whose bytes were not written yet.
  BOOL flushed = FlushFileBuffers(file_);
  BOOL closed = CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  if (!flushed || !closed) {
    Discard();
    return NotFlushed;
  }

  // The replaced file's hidden, system and archive attributes stay with its
  // name; a target that did not exist gets those of a new file.
  DWORD attributes = GetFileAttributesA(target_);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    DWORD carried = attributes & kCarriedAttributes;
    SetFileAttributesA(staging_, carried ? carried : FILE_ATTRIBUTE_NORMAL);
  }

  // One rename: at every moment the target's name holds either the old
  // bytes or the new ones, whole. Write-through puts the rename itself on
  // the disk before the call returns.
  const char *staging = staging_;
  const char *target = target_;
  if (!Retried([staging, target] {
        return OutcomeOf(MoveFileExA(staging, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
      })) {
    Discard();
    return NotReplaced;
  }
  created_ = false;
  staging_[0] = '\0';
  return Replaced;
}

void StagedFile::Discard() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  const char *staging = staging_;
  if (created_) Retried([staging] { return OutcomeOf(DeleteFileA(staging)); });
  created_ = false;
}
