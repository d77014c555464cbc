// The update files beside the updater, as the run checks and copies them:
// each one's name, path and whole size, and, where the run checks their
// bytes, the handle it checked them through. That handle stays open,
// sharing reading only, until the file's copy ends, so that no other
// program can change, rename or remove the file between its check and its
// copy: what was checked is what is copied.
#pragma once

#include <stddef.h>

#include <vector>

#include "platform/win32.h"

struct UpdateSource {
  const char *name;  // as the profile's list has it
  char path[1024];
  ULONGLONG size;
  HANDLE file;  // INVALID_HANDLE_VALUE unless kept open
};

class UpdateSources {
 public:
  UpdateSources() = default;
  ~UpdateSources() { CloseAll(); }
  UpdateSources(const UpdateSources &) = delete;
  UpdateSources &operator=(const UpdateSources &) = delete;

  // Opens every update file in the profile's list, in its order, in the
  // updater's folder: for reading, sharing reading only, a hold of a moment
  // (an unzip tool still writing it) waited out; and takes its size. With
  // keepOpen the handles stay open, otherwise each is closed at once. False
  // at the first file that cannot be opened or sized, or whose path does
  // not fit; the later ones are not looked at.
  bool Open(const char *updaterFolder, bool keepOpen);

  size_t Count() const { return sources_.size(); }
  const UpdateSource &operator[](size_t index) const { return sources_[index]; }
  // The sizes of all the files together.
  ULONGLONG TotalSize() const;
  // The largest single file.
  ULONGLONG LargestSize() const;

  // Hands one file's kept handle over to whoever closes it (its copy);
  // INVALID_HANDLE_VALUE when none is kept.
  HANDLE Take(size_t index);
  void CloseAll();

 private:
  std::vector<UpdateSource> sources_;
};
