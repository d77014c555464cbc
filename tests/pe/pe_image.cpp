/*
 * Loads a PE32 executable into memory as one byte string and parses its file header, optional
 * header, data directories and section table in the constructor; the other methods then read
 * imports, the certificate table, resources and a recomputed checksum from those bytes. Every read
 * goes through U16 or U32, which throw Error past the end of the file. Offset maps an image
 * address to a file offset through the section table and throws when the range does not fit inside
 * one section's raw data. Imports, Resources and ResourceName depend on the directories and
 * sections the constructor filled.
 */
#include "pe/pe_image.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace pe {
namespace {

// This bit marks an import by ordinal, a resource entry named by a string, and a resource entry
// that leads to a subdirectory.
const uint32_t kHighBit = 0x80000000u;
const size_t kSectionHeaderSize = 40;
const size_t kImportDescriptorSize = 20;
const size_t kResourceDirectorySize = 16;
const size_t kResourceEntrySize = 8;

}  // namespace

Image Image::Load(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot open " + path);
  return Image(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

Image::Image(std::string bytes) : file_(std::move(bytes)) {
  // 64 bytes covers the DOS header up to and including the four-byte field at 0x3C.
  if (file_.size() < 64 || file_.compare(0, 2, "MZ") != 0) throw Error("no MZ header");
  // The field at 0x3C gives the file offset of the signature "PE\0\0", which reads as 0x00004550
  // in little-endian.
  const size_t pe = U32(0x3C);
  if (U32(pe) != 0x00004550u) throw Error("no PE signature");

  // The file header.
  const size_t file = pe + 4;
  headers_.machine = U16(file);
  const uint16_t sectionCount = U16(file + 2);
  headers_.timeDateStamp = U32(file + 4);
  headers_.symbolTable = U32(file + 8);
  headers_.symbolCount = U32(file + 12);
  const uint16_t optionalSize = U16(file + 16);
  headers_.characteristics = U16(file + 18);

  // The optional header, PE32 layout.
  const size_t optional = file + 20;
  headers_.optionalMagic = U16(optional);
  if (headers_.optionalMagic != kOptionalMagicPe32) throw Error("not a PE32 optional header");
  // 96 bytes reaches the directory count at offset 92.
  if (optionalSize < 96) throw Error("optional header too short");
  headers_.imageBase = U32(optional + 28);
  checkSumOffset_ = optional + 64;
  headers_.checkSum = U32(checkSumOffset_);
  headers_.subsystem = U16(optional + 68);
  headers_.dllCharacteristics = U16(optional + 70);
  const uint32_t directoryCount = U32(optional + 92);
  // Each directory takes 8 bytes from offset 96, and the product is taken in 64 bits so that a
  // huge count cannot wrap; 16 directories need 96 + 128 = 224 bytes.
  if (96 + static_cast<uint64_t>(directoryCount) * 8 > optionalSize) throw Error("too many data directories");
  for (uint32_t i = 0; i < directoryCount; ++i) {
    directories_.push_back({U32(optional + 96 + i * 8), U32(optional + 100 + i * 8)});
  }

  // The section table follows the optional header at its declared size, which can be larger than
  // the directories that were read.
  const size_t table = optional + optionalSize;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const size_t at = table + i * kSectionHeaderSize;
    // Reading the header's last four bytes throws if the header is cut off, before substr could
    // return a short name.
    U32(at + kSectionHeaderSize - 4);  // the whole header lies in the file
    Section s;
    s.name = file_.substr(at, 8);
    // Names are padded with NULs, and a name that fills all 8 bytes has none.
    s.name.resize(s.name.find('\0') == std::string::npos ? 8 : s.name.find('\0'));
    s.virtualSize = U32(at + 8);
    s.virtualAddress = U32(at + 12);
    s.rawSize = U32(at + 16);
    s.rawOffset = U32(at + 20);
    // Offset and Read rely on this check, so a range found inside a section is always inside the
    // file.
    if (static_cast<uint64_t>(s.rawOffset) + s.rawSize > file_.size()) throw Error("section beyond the file");
    sections_.push_back(s);
  }
}

DataDirectory Image::Directory(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= directories_.size()) return {};
  return directories_[static_cast<size_t>(index)];
}

uint16_t Image::U16(size_t offset) const {
  if (offset + 2 > file_.size()) throw Error("read beyond the file");
  const unsigned char *p = reinterpret_cast<const unsigned char *>(file_.data()) + offset;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Image::U32(size_t offset) const {
  return U16(offset) | static_cast<uint32_t>(U16(offset + 2)) << 16;
}

// The file offset of `size` bytes at an image address, all inside the raw
// data of one section.
size_t Image::Offset(uint32_t rva, uint32_t size) const {
  for (const Section &s : sections_) {
    // Only the raw size is checked, so an address in a section's zero-filled tail throws. Example:
    // a section at 0x1000 with raw size 0x200 maps address 0x11F0 with size 16 to its raw offset +
    // 0x1F0, since 0x1F0 + 16 <= 0x200.
    if (rva < s.virtualAddress) continue;
    const uint64_t into = rva - s.virtualAddress;
    if (into + size <= s.rawSize) return s.rawOffset + static_cast<size_t>(into);
  }
  throw Error("address not in the file: " + std::to_string(rva));
}

std::string Image::Read(uint32_t rva, uint32_t size) const {
  return file_.substr(Offset(rva, size), size);
}

std::string Image::Text(uint32_t rva) const {
  // Only the first byte must lie in a section; the terminating NUL is searched for through the
  // rest of the file.
  const size_t start = Offset(rva, 1);
  const size_t end = file_.find('\0', start);
  if (end == std::string::npos) throw Error("unterminated text");
  return file_.substr(start, end - start);
}

std::vector<Import> Image::Imports() const {
  std::vector<Import> imports;
  const DataDirectory dir = Directory(kImportDirectory);
  if (dir.rva == 0) return imports;
  // Descriptors until one of all zeros.
  for (uint32_t at = dir.rva;; at += kImportDescriptorSize) {
    const size_t d = Offset(at, kImportDescriptorSize);
    // The lookup table is at +0, the DLL name at +12 and the address table at +16.
    const uint32_t lookup = U32(d), name = U32(d + 12), bound = U32(d + 16);
    if (lookup == 0 && name == 0 && bound == 0) break;
    Import import;
    import.dll = Text(name);
    // The lookup table names the functions; without it, the address table
    // holds the same entries before binding.
    for (uint32_t entry = lookup ? lookup : bound;; entry += 4) {
      // With the high bit set, the low 16 bits are an ordinal shown as "#n". Otherwise the value
      // addresses a two-byte hint followed by the name, hence the +2.
      const uint32_t value = U32(Offset(entry, 4));
      if (value == 0) break;
      import.functions.push_back(value & kHighBit ? "#" + std::to_string(value & 0xFFFF) : Text(value + 2));
    }
    imports.push_back(import);
  }
  return imports;
}

std::vector<Certificate> Image::Certificates() const {
  std::vector<Certificate> table;
  const DataDirectory dir = Directory(kSecurityDirectory);
  // A table with neither an offset nor a size means that there are no certificates.
  if (dir.rva == 0 && dir.size == 0) return table;
  // Unlike every other directory, this one gives a file offset; the table
  // lies outside the sections, at the end of the file.
  if (static_cast<uint64_t>(dir.rva) + dir.size != file_.size())
    throw Error("certificate table not at the end");
  for (size_t at = dir.rva; at < file_.size();) {
    const uint32_t length = U32(at);
    // The length includes the 8-byte entry header.
    if (length < 8 || length > file_.size() - at) throw Error("certificate entry beyond the table");
    Certificate c;
    c.revision = U16(at + 4);
    c.type = U16(at + 6);
    c.bytes = file_.substr(at + 8, length - 8);
    table.push_back(c);
    // A length of 13 advances by 16.
    at += (length + 7) / 8 * 8;  // entries are aligned to 8 bytes
  }
  return table;
}

uint32_t Image::ComputeCheckSum() const {
  uint64_t sum = 0;
  // The file is summed as little-endian 16-bit words, and an odd last byte forms a word by itself.
  for (size_t at = 0; at < file_.size(); at += 2) {
    uint32_t word = static_cast<unsigned char>(file_[at]);
    if (at + 1 < file_.size()) word |= static_cast<uint32_t>(static_cast<unsigned char>(file_[at + 1])) << 8;
    // The stored checksum counts as zero, so the result does not depend on it.
    if (at >= checkSumOffset_ && at < checkSumOffset_ + 4) word = 0;
    sum += word;
    // Each carry is folded back into the low 16 bits.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + file_.size());
}

ResourceId Image::ResourceName(uint32_t field) const {
  ResourceId id;
  // Without the high bit, the low 16 bits are a numeric ID.
  if (!(field & kHighBit)) {
    id.number = static_cast<uint16_t>(field);
    return id;
  }
  // A counted UTF-16 name, at an offset from the start of the resources.
  const uint32_t at = Directory(kResourceDirectory).rva + (field & ~kHighBit);
  // The length counts UTF-16 units, and each unit is read as a little-endian word.
  const uint16_t length = U16(Offset(at, 2));
  const size_t text = Offset(at + 2, length * 2u);
  for (uint16_t i = 0; i < length; ++i) id.name += static_cast<char16_t>(U16(text + i * 2u));
  return id;
}

// Three levels: type, name, language; the third leads to the data.
void Image::WalkResources(uint32_t directory, int level, Resource &path, std::vector<Resource> &out) const {
  const uint32_t base = Directory(kResourceDirectory).rva;
  const size_t header = Offset(base + directory, kResourceDirectorySize);
  // Named entries (count at +12) and ID entries (count at +14) are walked together, in table
  // order.
  const uint32_t count = static_cast<uint32_t>(U16(header + 12)) + U16(header + 14);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = Offset(base + directory + kResourceDirectorySize + i * kResourceEntrySize, 8);
    const uint32_t name = U32(entry), target = U32(entry + 4);
    const bool isDirectory = (target & kHighBit) != 0;
    // Levels 0 and 1 must point to subdirectories, and level 2 must point to data entries.
    if (isDirectory != (level < 2)) throw Error("resource tree not three levels deep");
    if (level == 0) path.type = ResourceName(name);
    if (level == 1) path.name = ResourceName(name);
    if (isDirectory) {
      // The type and name are set on the shared path before descending, so each Resource pushed
      // below carries them until a sibling overwrites them.
      WalkResources(target & ~kHighBit, level + 1, path, out);
      continue;
    }
    if (name & kHighBit) throw Error("resource language given as a name");
    path.language = static_cast<uint16_t>(name);
    // The data entry gives an image address and a size.
    const size_t data = Offset(base + target, 16);
    // The data's address is an image address, unlike the offsets in the tree, which are relative
    // to the resource base.
    path.bytes = Read(U32(data), U32(data + 4));
    out.push_back(path);
  }
}

std::vector<Resource> Image::Resources() const {
  std::vector<Resource> resources;
  if (Directory(kResourceDirectory).rva == 0) return resources;
  Resource path;
  WalkResources(0, 0, path, resources);
  return resources;
}

}  // namespace pe
