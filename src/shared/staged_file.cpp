#include "staged_file.h"

#include <string.h>

#include "shared/disk_flush.h"
#include "shared/held_file_wait.h"
#include "shared/paths.h"
#include "shared/run_log.h"
#include "shared/win32_handles.h"

namespace {

// How many names the new file may try before the run gives up on it.
const int kStagingNames = 10;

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
  return RetriedWhileHeld("removing the leftover", path, [path] { return OutcomeOfCall(DeleteFileA(path)); });
}

}  // namespace

// Opening the target so changes nothing in it. A file held open is waited
// for a moment, as a scanner lets it go; a read-only file or a folder
// refuses for good.
bool TargetMayBeReplaced(const char *path) {
  return RetriedWhileHeld("opening for writing", path, [path] {
    FileHandle target(
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (target.IsOpen() || GetLastError() == ERROR_FILE_NOT_FOUND) return TryOutcome::Done;
    DWORD error = GetLastError();
    TryOutcome outcome = OutcomeOfCall(FALSE);
    DWORD attributes = GetFileAttributesA(path);
    SetLastError(error);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      return TryOutcome::Failed;
    return outcome;
  });
}

void RemoveStagingLeftovers(const char *targetPath) {
  char staging[StagedFile::kPathRoom];
  size_t length = strlen(targetPath);
  if (length >= sizeof staging) return;
  const char *name = FileNameOf(targetPath);
  size_t folderLength = static_cast<size_t>(name - targetPath);
  memcpy(staging, targetPath, folderLength);
  for (int attempt = 0; *name && attempt < kStagingNames; ++attempt) {
    if (!StagingName(name, attempt, staging + folderLength)) break;
    if (!SameName(staging + folderLength, name)) FreeStagingName(staging);
  }
}

StagedFile::StagedFile(const char *targetPath) : file_(INVALID_HANDLE_VALUE), created_(false) {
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
  if (!target_[0] || !TargetMayBeReplaced(target_)) return false;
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
      written_ = 0;
      run_log::Line("writing %s beside %s", staging_, target_);
      return true;
    }
    DWORD error = GetLastError();
    run_log::Failure("creating", staging_, error);
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED &&
        error != ERROR_SHARING_VIOLATION)
      break;  // no name would do: the folder is missing, the disk full
  }
  staging_[0] = '\0';
  return false;
}

bool StagedFile::Write(const void *bytes, DWORD count) {
  DWORD written = 0;
  if (file_ != INVALID_HANDLE_VALUE && WriteFile(file_, bytes, count, &written, nullptr) &&
      written == count) {
    written_ += count;
    return true;
  }
  run_log::Failure("writing", staging_, GetLastError());
  return false;
}

StagedFile::ReplaceResult StagedFile::Replace() {
  if (!created_ || file_ == INVALID_HANDLE_VALUE) return NotReplaced;
  // On the disk before the rename, so that a power cut can never leave the
  // target's name on a file whose bytes were not written yet. Once, at the
  // end: every flush also waits for the disk's own cache.
  DWORD started = GetTickCount();
  BOOL flushed = FlushServingWindows(file_);
  DWORD error = GetLastError();
  DWORD took = GetTickCount() - started;
  BOOL closed = CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  if (!flushed || !closed) {
    run_log::Failure(flushed ? "closing" : "putting on the disk", staging_, flushed ? GetLastError() : error);
    Discard();
    return NotFlushed;
  }
  run_log::Line("%s bytes written and put on the disk in %u ms", run_log::Number(written_).Text(),
                static_cast<unsigned>(took));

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
  if (!RetriedWhileHeld("putting the new copy in place of", target, [staging, target] {
        return OutcomeOfCall(
            MoveFileExA(staging, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
      })) {
    Discard();
    return NotReplaced;
  }
  run_log::Line("%s is in place", target_);
  created_ = false;
  staging_[0] = '\0';
  return Replaced;
}

void StagedFile::Discard() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  const char *staging = staging_;
  if (created_)
    RetriedWhileHeld("removing the new copy", staging,
                     [staging] { return OutcomeOfCall(DeleteFileA(staging)); });
  created_ = false;
}
