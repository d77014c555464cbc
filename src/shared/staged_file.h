// Replacing a file in the game's folder whole or not at all. The new bytes
// are written into a file beside the target, in the same folder; once they
// are complete and on the disk, that file takes the target's place in one
// rename. Until then the target keeps its previous bytes, and on any
// failure the new file is removed again. A file that a scanner or indexer
// holds for a moment is waited for: the check of the target, removing a
// file and the rename are tried again for a few seconds.
#pragma once

#include <stddef.h>

#include "platform/win32.h"

// Whether a file in the game's folder may be replaced: it is missing, or it
// opens for writing without sharing, so it is neither read-only, nor a
// folder, nor held open by another program. A hold of a moment is waited
// out; nothing in the file changes.
bool TargetMayBeReplaced(const char *path);

// Removes what an interrupted replacement of the target left beside it:
// a file under any of its staging names, whatever its attributes. A folder
// of such a name stays.
void RemoveStagingLeftovers(const char *targetPath);

class StagedFile {
 public:
  // The longest target path, and so the longest path of the new file: its
  // name is never longer than the target's.
  static const size_t kPathRoom = 1024;

  enum ReplaceResult {
    Replaced,     // the target holds the new bytes
    NotFlushed,   // the new bytes could not be put on the disk
    NotReplaced,  // the target could not be replaced
  };

  explicit StagedFile(const char *targetPath);
  // Removes the new file unless it has replaced the target.
  ~StagedFile();
  StagedFile(const StagedFile &) = delete;
  StagedFile &operator=(const StagedFile &) = delete;

  // Makes sure the target may be written (it is missing, or neither
  // read-only nor held open by another program), then creates the new file
  // beside it. False, with nothing changed, when either cannot be done.
  bool Create();

  // Appends the bytes to the new file. False unless every byte was written.
  bool Write(const void *bytes, DWORD count);

  // Puts the new file on the disk (one flush, the thread's windows served
  // meanwhile), gives it the target's attributes and lets it replace the
  // target, or become it when there was none. On failure the new file is
  // removed and the target is as it was.
  ReplaceResult Replace();

  // Closes and removes the new file; the target stays as it was.
  void Discard();

 private:
  bool ChooseAndCreate();

  char target_[kPathRoom];
  char staging_[kPathRoom];
  HANDLE file_;
  bool created_;
  ULONGLONG written_ = 0;  // bytes written to the new file
};
