/*
 * Opens each update file the profile lists in the updater's folder, recording its path and size
 * and, on request, keeping its read handle. TotalSize, LargestSize and Take read what the last
 * Open stored; Take moves a kept handle out, so CloseAll, run by Open and the destructor, no
 * longer closes it.
 */
#include "update_sources.h"

#include "frontend/product_profile.h"
#include "shared/held_file_wait.h"
#include "shared/paths.h"
#include "shared/run_log.h"

namespace {

// Opened for reading, and only reading shared, as the copy opens its source.
HANDLE OpenSource(const char *path) {
  HANDLE file = INVALID_HANDLE_VALUE;
  RetriedWhileHeld("opening the update file", path, [path, &file] {
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file != INVALID_HANDLE_VALUE) return TryOutcome::Done;
    // Only another program's hold is worth waiting for: a missing file or
    // a refused access does not go away by itself.
    return GetLastError() == ERROR_SHARING_VIOLATION ? TryOutcome::Held : TryOutcome::Failed;
  });
  return file;
}

}  // namespace

bool UpdateSources::Open(const char *updaterFolder, bool keepOpen) {
  // Handles kept by an earlier Open are closed before their entries are dropped.
  CloseAll();
  sources_.clear();
  // The list ends at an empty name, so a list of only "" opens nothing and returns true.
  for (const char *const *name = Profile().UpdateFiles; **name; ++name) {
    // Pushed before its path is joined: a file that then fails still counts, with size 0 and no
    // handle.
    sources_.push_back(UpdateSource{*name, {}, 0, INVALID_HANDLE_VALUE});
    UpdateSource &source = sources_.back();
    if (!JoinPath(source.path, sizeof source.path, updaterFolder, *name)) {
      run_log::Line("update file %s: its path beside the updater is too long", *name);
      return false;
    }
    HANDLE file = OpenSource(source.path);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    BOOL sized = GetFileSizeEx(file, &size);
    if (!sized) run_log::Failure("sizing", source.path, GetLastError());
    // Without a size the handle is closed rather than kept, so the false return leaves it open
    // nowhere.
    if (keepOpen && sized) {
      source.file = file;
    } else {
      CloseHandle(file);
    }
    if (!sized) return false;
    source.size = static_cast<ULONGLONG>(size.QuadPart);
    run_log::Line("update file %s: %s bytes", source.path, run_log::Number(source.size).Text());
  }
  return true;
}

ULONGLONG UpdateSources::TotalSize() const {
  ULONGLONG total = 0;
  for (const UpdateSource &source : sources_) total += source.size;
  return total;
}

ULONGLONG UpdateSources::LargestSize() const {
  ULONGLONG largest = 0;
  for (const UpdateSource &source : sources_)
    if (source.size > largest) largest = source.size;
  return largest;
}

HANDLE UpdateSources::Take(size_t index) {
  HANDLE file = sources_[index].file;
  sources_[index].file = INVALID_HANDLE_VALUE;
  return file;
}

void UpdateSources::CloseAll() {
  for (UpdateSource &source : sources_) {
    if (source.file != INVALID_HANDLE_VALUE) CloseHandle(source.file);
    source.file = INVALID_HANDLE_VALUE;
  }
}
