// Paths are taken apart by the system's ANSI code page, as Windows' own path
// functions do: a byte of code page 932's lead range before a backslash is
// a lead byte only where the system's code page says so. The same bytes
// name other files on other systems.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/paths.h"
#include "shared/staged_file.h"
#include "support/updater_fixture.h"

namespace {

class PathCodePageTest : public UpdaterTest {};

TEST_F(PathCodePageTest, FileNamesAreFoundByTheSystemsCodePage) {
  const struct {
    unsigned codePage;
    const char *path;
    const char *name;
  } cases[] = {
      // 表 is 0x95 0x5C in code page 932: its trail byte is no separator.
      {932, "C:\\game\\\x95\x5C.pac", "\x95\x5C.pac"},
      // Jeux\Été\ in code page 1252: 0xE9 is a lead byte only in 932.
      {1252, "C:\\Jeux\\\xC9t\xE9\\patch.pac", "patch.pac"},
      {932, "C:\\Jeux\\\xC9t\xE9\\patch.pac", "\xC9t\xE9\\patch.pac"},
      // É in UTF-8 ends in 0x89, another lead byte of 932.
      {65001, "C:\\Jeux\\\xC3\x89\\patch.pac", "patch.pac"},
      {932, "C:\\Jeux\\\xC3\x89\\patch.pac", "\xC3\x89\\patch.pac"},
      // 乗 is 0x81 0x5C in code page 936.
      {936, "C:\\\x81\x5C\\patch.pac", "patch.pac"},
      {936, "C:\\game\\\x81\x5C.pac", "\x81\x5C.pac"},
      {1252, "C:\\game\\\x81\x5C.pac", ".pac"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + ": " + c.path);
    testctl::SetCodePage(c.codePage);
    EXPECT_STREQ(FileNameOf(c.path), c.name);
  }
}

TEST_F(PathCodePageTest, TheUpdatersFolderIsCutByTheSystemsCodePage) {
  const struct {
    unsigned codePage;
    const char *folder;  // holds update.exe
  } cases[] = {
      {932, "\x95\x5C"},
      {1252, "Jeux \xC9t\xE9"},
      {65001, "Jeux \xC3\x89"},
      {936, "\x81\x5C"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.codePage);
    testctl::SetCodePage(c.codePage);
    testctl::SetModulePath(root.Path() + "\\" + c.folder + "\\update.exe");
    char folder[kUpdaterFolderRoom];
    ASSERT_TRUE(FindUpdaterFolder(folder));
    EXPECT_EQ(std::string(folder), root.Path() + "\\" + c.folder);
  }
}

// The new copy is written beside its target, in the target's own folder,
// however that folder's name ends, and replaces it there.
TEST_F(PathCodePageTest, TheNewCopyIsWrittenInTheTargetsFolder) {
  const struct {
    unsigned codePage;
    const char *folder;
    const char *name;
    const char *staged;
  } cases[] = {
      {932, "\x95\x5C", "patch.pac", "~atch.pac"},
      // A two-byte character is never split.
      {932, "game", "\x95\x5C.pac", "~~.pac"},
      {1252, "Jeux \xC9t\xE9", "patch.pac", "~atch.pac"},
      {1252, "game", "\xE9t.pac", "~t.pac"},
      {65001, "Jeux \xC3\x89", "patch.pac", "~atch.pac"},
      {936, "\x81\x5C", "Setup.dat", "~etup.dat"},
      {936, "game", "\x81\x5C.pac", "~~.pac"},
  };
  int index = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + ": " + c.folder + " " + c.name);
    testctl::Reset();
    testctl::SetCodePage(c.codePage);
    std::string parent = root.Path() + "/" + std::to_string(++index);
    std::string folder = parent + "/" + c.folder;
    MakeFolder(folder);
    WriteBytes(folder + "/" + c.name, "old");
    std::string target = parent + "\\" + c.folder + "\\" + c.name;
    StagedFile staged(target.c_str());
    ASSERT_TRUE(staged.Create());
    auto created = testctl::CallsNamed("CreateFileA");
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.back().path, parent + "\\" + c.folder + "\\" + c.staged);
    std::vector<std::string> both = {c.name, c.staged};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FolderEntries(folder), both);
    ASSERT_TRUE(staged.Write("new", 3));
    EXPECT_EQ(staged.Replace(), StagedFile::Replaced);
    EXPECT_EQ(ReadBytes(folder + "/" + c.name), "new");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{c.name});
  }
}

}  // namespace
