#include "file_steps.h"

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace layer {
namespace {

std::atomic<StepWatcher *> watcher{nullptr};

// Any thread may write or flush; the lengths are kept under their own lock,
// which is never held while anything else is called.
std::mutex lengthsLock;

std::map<std::pair<dev_t, ino_t>, uint64_t> &Lengths() {
  static std::map<std::pair<dev_t, ino_t>, uint64_t> lengths;
  return lengths;
}

// The file's key and present length, when a watcher is installed and the
// file can be looked at.
bool Look(int fd, std::pair<dev_t, ino_t> *key, uint64_t *size) {
  struct stat st;
  if (!watcher.load() || fstat(fd, &st) != 0) return false;
  *key = {st.st_dev, st.st_ino};
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

}  // namespace

void SetStepWatcher(StepWatcher *w) {
  std::lock_guard<std::mutex> hold(lengthsLock);
  Lengths().clear();
  watcher.store(w);
}

void BeforeStep(const char *call, const char *path, const char *newPath) {
  if (StepWatcher *w = watcher.load()) w->BeforeStep(call, path ? path : "", newPath ? newPath : "");
}

void NoteEmptied(int fd) {
  std::pair<dev_t, ino_t> key;
  uint64_t size;
  if (!Look(fd, &key, &size)) return;
  std::lock_guard<std::mutex> hold(lengthsLock);
  Lengths()[key] = 0;
}

void NoteWriting(int fd) {
  std::pair<dev_t, ino_t> key;
  uint64_t size;
  if (!Look(fd, &key, &size)) return;
  std::lock_guard<std::mutex> hold(lengthsLock);
  Lengths().emplace(key, size);  // a length kept already stays
}

void NoteFlushed(int fd) {
  std::pair<dev_t, ino_t> key;
  uint64_t size;
  if (!Look(fd, &key, &size)) return;
  std::lock_guard<std::mutex> hold(lengthsLock);
  Lengths()[key] = size;
}

bool LengthOnDisk(dev_t device, ino_t inode, uint64_t *length) {
  std::lock_guard<std::mutex> hold(lengthsLock);
  auto kept = Lengths().find({device, inode});
  if (kept == Lengths().end()) return false;
  *length = kept->second;
  return true;
}

}  // namespace layer
