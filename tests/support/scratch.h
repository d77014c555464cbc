// Test helpers: a scratch folder that is removed afterwards, files written
// and read as raw bytes, and an independent CP932 conversion to check the
// program's texts against.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, or under `parent`
// when that is a folder, removed with everything in it when the object
// goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string &parent = "");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const std::string &Path() const { return path_; }
  // The path of a name inside the folder.
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void MakeFolder(const std::string &path);  // with its parents
void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);
bool Exists(const std::string &path);
bool IsFolder(const std::string &path);
// The names in a folder, sorted, to show that no stray file is left.
std::vector<std::string> FolderEntries(const std::string &folder);
// A file of the given size that takes no room on disk.
void MakeSparseFile(const std::string &path, uint64_t size);
void SetReadOnly(const std::string &path, bool readOnly);

// UTF-8 text converted to code page 932 by iconv, not by the compiler.
std::string Cp932(const char *utf8);
// UTF-8 text converted by iconv to a Windows code page (932, 936, 949,
// 1252 or 65001), or to UTF-16 as the Unicode calls take it.
std::string InCodePage(const char *utf8, unsigned codePage);
std::u16string Utf16(const char *utf8);
