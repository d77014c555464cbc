// A private folder (mode 0700) for the files a fuzz target writes, under
// $TMPDIR, else /dev/shm where it can be written (in memory, so the record's
// flush to the disk costs nothing), else /tmp. It is removed with what is in
// it when the object goes, at the process's normal exit; scripts/fuzz.sh
// sets TMPDIR to a folder of its own, so a crash leaves nothing behind.
#pragma once

#include <string>

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  // The path of a name inside the folder.
  std::string File(const char *name) const { return path_ + "/" + name; }
  // True when the folder holds no entry.
  bool IsEmpty() const;

 private:
  std::string path_;
};

// Writes the bytes as the whole file; false on any failure.
bool WriteWholeFile(const std::string &path, const void *bytes, size_t size);
// The file's bytes; false when it cannot be read.
bool ReadWholeFile(const std::string &path, std::string *bytes);
