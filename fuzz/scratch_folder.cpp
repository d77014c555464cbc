/*
 * Makes a uniquely named folder under the base folder BaseFolder picks, and on destruction unlinks
 * its entries and then removes the folder; the free functions read and write whole files with
 * stdio.
 */
#include "scratch_folder.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

namespace {

std::string BaseFolder() {
  const char *tmp = getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::string pattern = BaseFolder() + "/updater-fuzz-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp fills in the trailing XXXXXX in place, so it needs this writable copy; with no folder
  // the target cannot run, so it aborts.
  if (!mkdtemp(name.data())) {
    perror("mkdtemp");
    abort();
  }
  path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
  // The targets make files only, never folders.
  if (DIR *dir = opendir(path_.c_str())) {
    while (dirent *entry = readdir(dir)) {
      if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
        unlink((path_ + "/" + entry->d_name).c_str());
    }
    closedir(dir);
  }
  // rmdir succeeds only on an empty folder, so any entry unlink left keeps it.
  rmdir(path_.c_str());
}

bool ScratchFolder::IsEmpty() const {
  DIR *dir = opendir(path_.c_str());
  if (!dir) return false;
  bool empty = true;
  while (dirent *entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) empty = false;
  }
  closedir(dir);
  return empty;
}

bool WriteWholeFile(const std::string &path, const void *bytes, size_t size) {
  FILE *file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = fwrite(bytes, 1, size, file) == size;
  // The file is closed even after a short write, and a failing close counts as failure too, since
  // buffered bytes are flushed there.
  return fclose(file) == 0 && written;
}

bool ReadWholeFile(const std::string &path, std::string *bytes) {
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, n);
  bool read = !ferror(file);
  fclose(file);
  return read;
}
