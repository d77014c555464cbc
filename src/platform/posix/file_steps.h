// The calls that change files, one at a time, as a test sees them. A
// watcher that a test installs hears of each such call before it acts, and
// may end the process there. While a watcher is installed the layer also
// keeps, for each file written since, the length of it that is on the
// disk: what its flushes put there, which is all a power cut leaves. The
// program itself runs without a watcher, and then nothing is kept.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>

namespace layer {

class StepWatcher {
 public:
  virtual ~StepWatcher() = default;
  // A call is about to change a file or a folder's entries: CreateFileA
  // with a disposition that may create or truncate, WriteFile,
  // FlushFileBuffers, DeleteFileA, SetFileAttributesA or MoveFileExA.
  // `path` is the file as the call names it (a handle's, as it was opened);
  // `newPath` the name a move gives it, else empty. Called on the calling
  // thread, before the call has taken anything of the layer's, so the
  // watcher may call the layer itself, or end the process.
  virtual void BeforeStep(const char *call, const std::string &path, const std::string &newPath) = 0;
};

// Installs the watcher (null for none) and forgets every length kept.
void SetStepWatcher(StepWatcher *watcher);

// What the file calls report.
void BeforeStep(const char *call, const char *path, const char *newPath = nullptr);
void NoteEmptied(int fd);  // new or truncated: nothing of it is on the disk
void NoteWriting(int fd);  // about to be written: what it holds now is on the disk, unless known
void NoteFlushed(int fd);  // what it holds now is on the disk

// The length on the disk of a file written while the watcher was
// installed; false for any other file, which a power cut leaves whole.
bool LengthOnDisk(dev_t device, ino_t inode, uint64_t *length);

}  // namespace layer
