/*
 * Gives tests a uniquely named scratch folder, under a chosen parent or the system temp folder,
 * that is deleted with its contents when the object is destroyed. Plain helpers read, write, list,
 * size and mark files on the host disk. Text given as UTF-8 is converted through iconv into the
 * byte forms of Windows code pages or into UTF-16 code units.
 */
#include "scratch.h"

#include <fcntl.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <filesystem>

ScratchFolder::ScratchFolder(const std::string &parent) {
  // A parent that is not an existing folder, the empty string included, falls back to the system
  // temp folder.
  std::filesystem::path under =
      IsFolder(parent) ? std::filesystem::path(parent) : std::filesystem::temp_directory_path();
  std::string pattern = (under / "updater-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp rewrites the six X's in place and creates the folder, so it needs this writable,
  // null-terminated copy.
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

ScratchFolder::~ScratchFolder() {
  // Read-only files and folders are made writable first so that everything goes.
  std::error_code ignored;
  // Folders need write permission before remove_all can delete their entries; errors are swallowed
  // so the destructor never throws.
  for (auto &entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    chmod(entry.path().c_str(), 0755);
  std::filesystem::remove_all(path_, ignored);
}

void MakeFolder(const std::string &path) {
  std::filesystem::create_directories(path);
}

void WriteBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  // A file that cannot be opened yields an empty string rather than an error.
  all << in.rdbuf();
  return all.str();
}

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> FolderEntries(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Sorted, so listings compare the same whatever order the directory returns.
  std::sort(names.begin(), names.end());
  return names;
}

void MakeSparseFile(const std::string &path, uint64_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // ftruncate extends the file without writing data, so a large size costs no disk space.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) throw std::runtime_error("cannot size " + path);
  close(fd);
}

void SetReadOnly(const std::string &path, bool readOnly) {
  // Clearing read-only gives 0644 whatever the mode was before.
  chmod(path.c_str(), readOnly ? 0444 : 0644);
}

namespace {

std::string Iconv(const char *utf8, const char *to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no ") + to + " in iconv");
  std::string in = utf8;
  // Four output bytes per input byte covers any target here; for example, 2 input bytes get 16.
  std::vector<char> out(in.size() * 4 + 8);
  char *src = &in[0];
  char *dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // Invalid or unconvertible input, or too little room, makes the single iconv call fail.
  if (result == static_cast<size_t>(-1)) throw std::runtime_error(std::string("not convertible to ") + to);
  return std::string(out.data(), static_cast<size_t>(dst - out.data()));
}

}  // namespace

std::string Cp932(const char *utf8) {
  return Iconv(utf8, "CP932");
}

std::string InCodePage(const char *utf8, unsigned codePage) {
  switch (codePage) {
    case 932:
      return Iconv(utf8, "CP932");
    case 936:
      return Iconv(utf8, "CP936");
    case 949:
      return Iconv(utf8, "CP949");
    case 1252:
      return Iconv(utf8, "CP1252");
    case 65001:
      return utf8;
    default:
      throw std::runtime_error("no code page " + std::to_string(codePage) + " here");
  }
}

std::u16string Utf16(const char *utf8) {
  std::string bytes = Iconv(utf8, "UTF-16LE");
  std::u16string text;
  // Bytes pair little-endian, so 0x42 0x30 gives 0x3042; an odd trailing byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return text;
}
