// Update files of 4 GiB and more: copied whole, recorded, counted whole
// by the free-space check, and checked to their last byte when the build
// took their digests; a volume that cannot hold them (FAT, FAT32) refuses
// them before anything is written. The files are sparse: a few bytes near
// the start, on both sides of 4 GiB and at the end, zeros between.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frontend/product_profile.h"
#include "shared/sha256.h"
#include "shared/updater_state.h"
#include "support/test_profile.h"
#include "support/updater_fixture.h"
#include "update/apply_update.h"

namespace {

const uint64_t kFourGiB = 1ull << 32;
const uint64_t kMargin = 100000000;
const std::string kInstallerLines = "F lumireth.exe;\r\n";
const std::string kData = "the update's data";

// A sparse file of `size` bytes with marks near its start, on both sides
// of 4 GiB and at its end.
void MakeMarkedFile(const std::string &path, uint64_t size) {
  MakeSparseFile(path, size);
  int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const uint64_t marks[] = {7, kFourGiB - 9, kFourGiB + 3, size - 6};
  for (uint64_t at : marks) {
    if (at + 6 > size) continue;
    std::string mark = "m" + std::to_string(at % 100000);
    mark.resize(6, '.');
    ASSERT_EQ(pwrite(fd, mark.data(), mark.size(), static_cast<off_t>(at)), 6);
  }
  close(fd);
}

// Both files hold the same bytes, compared a MiB at a time.
bool SameBytes(const std::string &a, const std::string &b) {
  int first = open(a.c_str(), O_RDONLY), second = open(b.c_str(), O_RDONLY);
  bool same = first >= 0 && second >= 0;
  std::vector<char> x(1 << 20), y(1 << 20);
  while (same) {
    ssize_t n = read(first, x.data(), x.size());
    ssize_t m = read(second, y.data(), y.size());
    same = n == m && n >= 0 && memcmp(x.data(), y.data(), static_cast<size_t>(n)) == 0;
    if (n <= 0) break;
  }
  if (first >= 0) close(first);
  if (second >= 0) close(second);
  return same;
}

UpdateFileDigest DigestOfFile(const std::string &path) {
  Sha256 hash;
  int fd = open(path.c_str(), O_RDONLY);
  std::vector<char> buffer(1 << 20);
  uint64_t size = 0;
  for (ssize_t n; fd >= 0 && (n = read(fd, buffer.data(), buffer.size())) > 0;
       size += static_cast<uint64_t>(n))
    hash.Add(buffer.data(), static_cast<size_t>(n));
  if (fd >= 0) close(fd);
  return {size, hash.Finish()};
}

class LargeUpdateTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    strcpy(g_State.InstallFolder, GameFolder().c_str());
    g_State.State = UpdatePending;
    WriteGameFile("patch.pac", "old patch");
    WriteGameFile("data.pac", "old data");
    WriteGameFile("Setup.dat", kInstallerLines);
    WriteUpdateFile("data.pac", kData);
  }

  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const testctl::Window &w : testctl::Transcript())
      if (w.kind == "MessageBox") texts.push_back(w.text);
    return texts;
  }
};

TEST_F(LargeUpdateTest, FilesOfAnySizeAreCopiedWholeAndRecorded) {
  struct Case {
    uint64_t size;
    const char *fileSystem;
  } cases[] = {
      {kFourGiB - 1, "FAT32"},  // the largest file FAT32 holds
      {kFourGiB, "NTFS"},
      {kFourGiB + 70000, "NTFS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    SetUp();
    testctl::SetFileSystemName(c.fileSystem);
    MakeMarkedFile(UpdatePath("patch.pac"), c.size);
    testctl::SetFreeSpace(c.size + kData.size() + kMargin);
    ApplyUpdate();
    EXPECT_EQ(Messages(), std::vector<std::string>{Cp932(u8"更新処理が終了しました。")});
    EXPECT_TRUE(SameBytes(UpdatePath("patch.pac"), GamePath("patch.pac")));
    EXPECT_EQ(ReadBytes(GamePath("data.pac")), kData);
    EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), kInstallerLines + "F patch.pac;\r\nF data.pac;\r\n");
    EXPECT_EQ(FolderEntries(GameFolder()), (std::vector<std::string>{"Setup.dat", "data.pac", "patch.pac"}));
    remove(GamePath("patch.pac").c_str());
    remove(UpdatePath("patch.pac").c_str());
    TearDown();
  }
}

// The need is the whole size of every file: the low 32 bits of 4 GiB and
// 70,000 bytes are 70,000.
TEST_F(LargeUpdateTest, TheFreeSpaceCheckCountsWholeSizes) {
  const uint64_t size = kFourGiB + 70000;
  MakeMarkedFile(UpdatePath("patch.pac"), size);
  testctl::SetFreeSpace(size + kData.size() + kMargin - 1);
  const std::string before = GameFolderSnapshot();
  ApplyUpdate();
  EXPECT_EQ(Messages(), std::vector<std::string>{Cp932(u8"ディスクの空き容量が不足しています。")});
  EXPECT_EQ(GameFolderSnapshot(), before);
}

TEST_F(LargeUpdateTest, AByteChangedPastFourGiBIsFoundBeforeAnythingIsWritten) {
  const uint64_t size = kFourGiB + 70000;
  MakeMarkedFile(UpdatePath("patch.pac"), size);
  UpdateFileDigest digests[] = {DigestOfFile(UpdatePath("patch.pac")), DigestOfFile(UpdatePath("data.pac"))};
  ASSERT_EQ(digests[0].Size, size);
  ProductProfile checked = TestProfile;
  checked.UpdateDigests = digests;
  UseProfile(&checked);
  testctl::SetFreeSpace(1ull << 40);
  int fd = open(UpdatePath("patch.pac").c_str(), O_WRONLY);
  ASSERT_EQ(pwrite(fd, "x", 1, static_cast<off_t>(kFourGiB + 40000)), 1);
  close(fd);
  const std::string before = GameFolderSnapshot();
  ApplyUpdate();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("patch.pac"), std::string::npos);
  EXPECT_EQ(GameFolderSnapshot(), before);
  EXPECT_TRUE(testctl::CallsNamed("GetDiskFreeSpaceExA").empty());
  remove(UpdatePath("patch.pac").c_str());
}

// FAT and FAT32 hold no file of 4 GiB or more: such a file is refused with
// the message its write would bring, before anything is written. The file
// system is asked only when the update has such a file.
TEST_F(LargeUpdateTest, AVolumeThatCannotHoldAFileRefusesItBeforeAnythingIsWritten) {
  struct Case {
    uint64_t size;
    const char *fileSystem;
  } cases[] = {
      {kFourGiB, "FAT32"},
      {kFourGiB + 70000, "FAT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fileSystem);
    SetUp();
    testctl::SetFileSystemName(c.fileSystem);
    MakeSparseFile(UpdatePath("patch.pac"), c.size);
    testctl::SetFreeSpace(1ull << 40);
    const std::string before = GameFolderSnapshot();
    ApplyUpdate();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{Cp932(u8"ファイル書き込み失敗"),
                                        Cp932(u8"アップデートファイルのコピーに失敗しました。")}));
    EXPECT_EQ(GameFolderSnapshot(), before);
    remove(UpdatePath("patch.pac").c_str());
    TearDown();
  }

  SetUp();
  testctl::SetFileSystemName("FAT32");
  WriteUpdateFile("patch.pac", "new patch");
  testctl::SetFreeSpace(1ull << 40);
  ApplyUpdate();
  EXPECT_EQ(Messages(), std::vector<std::string>{Cp932(u8"更新処理が終了しました。")});
  EXPECT_TRUE(testctl::CallsNamed("GetVolumeInformationA").empty());
}

}  // namespace
