// The update run: every end with its messages in order, what the game
// folder and Setup.dat hold afterwards, the free-space boundary, and the
// recording of the copied files for a pending update only.
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>
#include <string>

#include "frontend/product_profile.h"
#include "shared/updater_state.h"
#include "support/allocation_faults.h"
#include "support/test_profile.h"
#include "support/updater_fixture.h"
#include "update/apply_update.h"

namespace {

const UINT kWarning = 0x40030;  // MB_TOPMOST | MB_ICONWARNING
const uint64_t kMargin = 100000000;
const std::string kInstallerLines = "F lumireth.exe;\r\nD save;\r\n";

// Removes an update file while the copy pumps messages: it disappears after
// the source check and before its own copy.
std::string g_vanishing;
LRESULT CALLBACK RemoveVanishingFile(HWND, UINT, WPARAM, LPARAM) {
  remove(g_vanishing.c_str());
  return 0;
}

class RunTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    strcpy(g_State.InstallFolder, GameFolder().c_str());
    g_State.State = UpdatePending;
    WriteGameFile("patch.pac", "old patch");
    WriteGameFile("data.pac", "old data");
    WriteGameFile("Setup.dat", kInstallerLines);
    WriteUpdateFile("patch.pac", "new patch, longer");
    WriteUpdateFile("data.pac", "new data, longer too");
    testctl::SetFreeSpace(UpdateBytes() + kMargin);
  }

  uint64_t UpdateBytes() const { return strlen("new patch, longer") + strlen("new data, longer too"); }

  // The messages shown, as text, caption and style (a large update's
  // progress window is followed in its own tests).
  struct Shown {
    std::string text, caption;
    UINT style;
    bool operator==(const Shown &o) const {
      return text == o.text && caption == o.caption && style == o.style;
    }
  };
  std::vector<Shown> Messages() {
    std::vector<Shown> shown;
    for (const testctl::Window &w : testctl::Transcript()) {
      EXPECT_EQ(w.owner, nullptr);
      if (w.kind == "MessageBox") shown.push_back({w.text, w.caption, w.style});
    }
    return shown;
  }
  Shown Own(const char *utf8, UINT style = kWarning) { return {Cp932(utf8), caption, style}; }

  bool RecordWasOpened() {
    for (const testctl::Call &c : testctl::CallsNamed("CreateFileA"))
      if (c.path.find("Setup.dat") != std::string::npos) return true;
    return false;
  }

  const std::string caption = Cp932(u8"ミルフェネア 更新プログラム");
};

TEST_F(RunTest, EveryEndWithItsMessagesAndWhatItLeaves) {
  enum Setup {
    Done,
    SourceMissing,
    SourceHeldForWriting,
    NoSpaceFigure,
    NotEnoughSpace,
    TargetReadOnly,
    TargetHeld,
    FolderInTargetsPlace,
    WriteFails,
    SourceVanishes,
    RecordReadOnly,
    RecordHeldAtItsSave
  };
  struct Case {
    const char *what;
    Setup setup;
    std::vector<Shown> messages;
    std::string patchAfter, dataAfter;
    bool recordRead;
    std::string recordAfter;
  } cases[] = {
      {"done",
       Done,
       {Own(u8"更新処理が終了しました。", 0x40000)},
       "new patch, longer",
       "new data, longer too",
       true,
       kInstallerLines + "F patch.pac;\r\nF data.pac;\r\n"},
      {"a source missing",
       SourceMissing,
       {Own(u8"コピー元のファイルが見つかりません。")},
       "old patch",
       "old data",
       false,
       kInstallerLines},
      {"a source held open for writing",
       SourceHeldForWriting,
       {Own(u8"コピー元のファイルが見つかりません。")},
       "old patch",
       "old data",
       false,
       kInstallerLines},
      {"free space unknown",
       NoSpaceFigure,
       {Own(u8"ディスクの空き容量が取得できません。")},
       "old patch",
       "old data",
       false,
       kInstallerLines},
      {"not enough space",
       NotEnoughSpace,
       {Own(u8"ディスクの空き容量が不足しています。")},
       "old patch",
       "old data",
       false,
       kInstallerLines},
      // What the copy of a later file would meet is found before the first
      // is written.
      {"a read-only target",
       TargetReadOnly,
       {Own(u8"ファイル作成失敗"), Own(u8"アップデートファイルのコピーに失敗しました。")},
       "old patch",
       "old data",
       true,
       kInstallerLines},
      {"a target held by the game",
       TargetHeld,
       {Own(u8"ファイル作成失敗"), Own(u8"アップデートファイルのコピーに失敗しました。")},
       "old patch",
       "old data",
       true,
       kInstallerLines},
      {"a folder in a target's place",
       FolderInTargetsPlace,
       {Own(u8"ファイル作成失敗"), Own(u8"アップデートファイルのコピーに失敗しました。")},
       "old patch",
       "",
       true,
       kInstallerLines},
      {"a write fails",
       WriteFails,
       {Own(u8"ファイル書き込み失敗"), Own(u8"アップデートファイルのコピーに失敗しました。")},
       "new patch, longer",
       "old data",
       true,
       kInstallerLines},
      {"a source disappears before its copy",
       SourceVanishes,
       {Own(u8"ファイルの読み込みに失敗"), Own(u8"アップデートファイルのコピーに失敗しました。")},
       "new patch, longer",
       "old data",
       true,
       kInstallerLines},
      {"a read-only record",
       RecordReadOnly,
       {{Cp932(u8"ファイル作成失敗"), GameFolder() + "\\Setup.dat", kWarning},
        Own(u8"インストール情報の更新に失敗しました。")},
       "old patch",
       "old data",
       true,
       kInstallerLines},
      {"the record held past the waits at its save",
       RecordHeldAtItsSave,
       {{Cp932(u8"ファイル作成失敗"), GameFolder() + "\\Setup.dat", kWarning},
        Own(u8"インストール情報の更新に失敗しました。")},
       "new patch, longer",
       "new data, longer too",
       true,
       kInstallerLines},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    HANDLE held = INVALID_HANDLE_VALUE;
    switch (c.setup) {
      case SourceMissing:
        remove(UpdatePath("data.pac").c_str());  // the second: not even the first is copied
        break;
      case SourceHeldForWriting:
        held = CreateFileA(UpdatePath("data.pac").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        break;
      case NoSpaceFigure:
        testctl::Fail("GetDiskFreeSpaceExA");
        break;
      case SourceVanishes:
        g_vanishing = UpdatePath("data.pac");
        testctl::PostMessageTo(testctl::CreateWindowWithProcedure(RemoveVanishingFile), WM_USER);
        break;
      case NotEnoughSpace:
        testctl::SetFreeSpace(UpdateBytes() + kMargin - 1);
        break;
      case TargetReadOnly:
        SetReadOnly(GamePath("data.pac"), true);
        break;
      case TargetHeld:
        held = CreateFileA(GamePath("data.pac").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        break;
      case FolderInTargetsPlace:
        remove(GamePath("data.pac").c_str());
        MakeFolder(GamePath("data.pac"));
        break;
      case WriteFails:
        testctl::Fail("WriteFile", "~ata.pac", 1, ERROR_DISK_FULL);
        break;
      case RecordReadOnly:
        SetReadOnly(GamePath("Setup.dat"), true);
        break;
      case RecordHeldAtItsSave:
        testctl::Fail("MoveFileExA", "Setup.dat", 0, ERROR_SHARING_VIOLATION);
        break;
      case Done:
        break;
    }
    const std::string before = GameFolderSnapshot();
    ApplyUpdate();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(Messages(), c.messages);
    // A failure found before the first write leaves the game folder as it
    // was: names, attributes and bytes.
    if (c.patchAfter == "old patch") {
      EXPECT_EQ(GameFolderSnapshot(), before);
    }
    EXPECT_EQ(ReadBytes(GamePath("patch.pac")), c.patchAfter);
    if (c.setup != FolderInTargetsPlace) {
      EXPECT_EQ(ReadBytes(GamePath("data.pac")), c.dataAfter);
    }
    EXPECT_EQ(RecordWasOpened(), c.recordRead);
    EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), c.recordAfter);
    // No file written beside a target is left behind, whatever the end.
    EXPECT_EQ(FolderEntries(GameFolder()), (std::vector<std::string>{"Setup.dat", "data.pac", "patch.pac"}));
    if (c.setup == FolderInTargetsPlace) std::filesystem::remove(GamePath("data.pac"));
    SetReadOnly(GamePath("data.pac"), false);
    SetReadOnly(GamePath("Setup.dat"), false);
    EXPECT_EQ(testctl::OpenHandles(), 0);
  }
}

TEST_F(RunTest, ExactlyEnoughFreeSpacePasses) {
  ApplyUpdate();
  EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"更新処理が終了しました。", 0x40000)});
}

// Each size is 32 bits, their sum is not: two files of 3 GiB need 6 GiB.
// Reading the sources fails, so that a run let through copies nothing.
TEST_F(RunTest, TheNeedCountsATotalOver4GiB) {
  const uint64_t threeGiB = 3ull << 30;
  MakeSparseFile(UpdatePath("patch.pac"), threeGiB);
  MakeSparseFile(UpdatePath("data.pac"), threeGiB);
  struct Case {
    uint64_t free;
    std::vector<Shown> messages;
  } cases[] = {
      {2 * threeGiB + kMargin - 1, {Own(u8"ディスクの空き容量が不足しています。")}},
      {2 * threeGiB + kMargin,
       {Own(u8"ファイル読み込み失敗"), Own(u8"アップデートファイルのコピーに失敗しました。")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.free);
    testctl::Reset();
    testctl::SetModulePath(UpdateFolder() + "/update.exe");
    testctl::SetFreeSpace(c.free);
    testctl::Fail("ReadFile", UpdateFolder());
    ApplyUpdate();
    EXPECT_EQ(Messages(), c.messages);
  }
}

TEST_F(RunTest, SourcesAreCheckedSharedForReadingInListOrder) {
  ApplyUpdate();
  auto opens = testctl::CallsNamed("CreateFileA");
  ASSERT_GE(opens.size(), 2u);
  EXPECT_EQ(opens[0].path, UpdateFolder() + "\\patch.pac");
  EXPECT_EQ(opens[1].path, UpdateFolder() + "\\data.pac");
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(opens[i].args, (std::vector<uint64_t>{GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0x80}));
}

// A folder with no drive letter is asked of itself, ending in one separator:
// an empty name names no drive, and Windows refuses it.
TEST_F(RunTest, FreeSpaceIsAskedOfTheInstallFoldersDrive) {
  struct Case {
    const char *folder;
    const char *drive;
  } cases[] = {
      {"C:\\Games\\Lumireth", "C:"},
      {"d:game", "d:"},
      {"\\\\server\\share\\game", "\\\\server\\share\\game\\"},
      {"\\\\server\\share\\", "\\\\server\\share\\"},
      {"\\\\server\\share\\\x83\x5c", "\\\\server\\share\\\x83\x5c\\"},  // its last byte a trail byte
      {"/srv/games/lumireth", "/srv/games/lumireth\\"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.folder);
    testctl::Reset();
    testctl::SetModulePath(UpdateFolder() + "/update.exe");
    strcpy(g_State.InstallFolder, c.folder);
    testctl::Fail("GetDiskFreeSpaceExA");  // and nothing is written anywhere
    ApplyUpdate();
    auto asked = testctl::CallsNamed("GetDiskFreeSpaceExA");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].path, c.drive);
  }
}

// A pending update records its files. An update already in place records
// those the record lacks, and only then writes it: a run that stopped after
// its last file and before the record left exactly that, and no later run
// would finish it otherwise. A game folder the player chose has no record
// of the installer's to keep.
TEST_F(RunTest, TheRecordIsWrittenForAPendingUpdateAndCompletedForOneInPlace) {
  const std::string complete = kInstallerLines + "F patch.pac;\r\nF data.pac;\r\n";
  struct Case {
    InstallState state;
    std::string recordBefore;
    std::string recordAfter;
  } cases[] = {
      {UpdatePending, kInstallerLines, complete},
      {UpdatePending, complete, complete},
      {AlreadyUpdated, kInstallerLines, complete},
      {AlreadyUpdated, kInstallerLines + "F data.pac;\r\n",
       kInstallerLines + "F data.pac;\r\nF patch.pac;\r\n"},
      {AlreadyUpdated, complete, complete},
      {NotInstalled, kInstallerLines, kInstallerLines},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + c.recordBefore);
    SetUp();
    g_State.State = c.state;
    WriteGameFile("Setup.dat", c.recordBefore);
    ApplyUpdate();
    EXPECT_EQ(ReadBytes(GamePath("patch.pac")), "new patch, longer");
    EXPECT_EQ(ReadBytes(GamePath("data.pac")), "new data, longer too");
    EXPECT_TRUE(RecordWasOpened());  // loaded in every state
    EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), c.recordAfter);
    bool saved = !testctl::CallsNamed("MoveFileExA").empty() &&
                 testctl::CallsNamed("MoveFileExA").back().path.find("Setup.dat") != std::string::npos;
    EXPECT_EQ(saved, c.state == UpdatePending || c.recordBefore != c.recordAfter);
    EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"更新処理が終了しました。", 0x40000)});
  }
}

// When the record is not to be written it is left as it is: not created
// when it is missing, not rewritten when a save would change its bytes (a
// line ending in LF alone, bytes after an end-of-file mark), not tried when
// it is read-only, which would report a failure after a good update. For
// an update already in place, that is a record that holds every entry.
TEST_F(RunTest, ARecordNotToBeWrittenIsLeftAsItIs) {
  struct Case {
    const char *what;
    const char *bytes;  // null: no record
    bool readOnly;
    bool hidden;
  } cases[] = {
      {"no record", nullptr, false, false},
      {"bytes a save would change", "F lumireth.exe;\nD save;\r\n\x1A\x1Atail", false, false},
      {"a read-only record", "F lumireth.exe;\r\n", true, false},
      {"a hidden record", "F lumireth.exe;\r\n", false, true},
  };
  const std::string entries = "F patch.pac;\nF data.pac;\r\n";
  for (InstallState state : {NotInstalled, AlreadyUpdated}) {
    for (const Case &c : cases) {
      if (state == AlreadyUpdated && !c.bytes) continue;  // it lacks the entries
      SCOPED_TRACE(std::string(c.what) + (state == NotInstalled ? ", not installed" : ", already updated"));
      SetUp();
      g_State.State = state;
      remove(GamePath("Setup.dat").c_str());
      std::string bytes = c.bytes ? (state == AlreadyUpdated ? entries : "") + c.bytes : "";
      if (c.bytes) WriteGameFile("Setup.dat", bytes);
      if (c.readOnly) SetReadOnly(GamePath("Setup.dat"), true);
      if (c.hidden) SetFileAttributesA(GamePath("Setup.dat").c_str(), FILE_ATTRIBUTE_HIDDEN);
      DWORD attributes = GetFileAttributesA(GamePath("Setup.dat").c_str());
      ApplyUpdate();
      EXPECT_EQ(GetFileAttributesA(GamePath("Setup.dat").c_str()), attributes);
      SetReadOnly(GamePath("Setup.dat"), false);
      EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"更新処理が終了しました。", 0x40000)});
      EXPECT_EQ(ReadBytes(GamePath("data.pac")), "new data, longer too");
      EXPECT_EQ(Exists(GamePath("Setup.dat")), c.bytes != nullptr);
      if (c.bytes) {
        EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), bytes);
      }
    }
  }
}

TEST_F(RunTest, AnEntryAlreadyRecordedIsNotAddedAgain) {
  WriteGameFile("Setup.dat", "F patch.pac;\nF lumireth.exe;\r\n");
  ApplyUpdate();
  EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), "F patch.pac;\r\nF lumireth.exe;\r\nF data.pac;\r\n");
}

// A game copy or record stored in another case is replaced, never given a
// twin beside it.
TEST_F(RunTest, NamesInAnotherCaseAreReplacedNotDoubled) {
  remove(GamePath("patch.pac").c_str());
  remove(GamePath("Setup.dat").c_str());
  WriteGameFile("PATCH.PAC", "old patch");
  WriteGameFile("SETUP.DAT", kInstallerLines);
  ApplyUpdate();
  EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"更新処理が終了しました。", 0x40000)});
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(GameFolder()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"PATCH.PAC", "SETUP.DAT", "data.pac"}));
  EXPECT_EQ(ReadBytes(GamePath("PATCH.PAC")), "new patch, longer");
  EXPECT_EQ(ReadBytes(GamePath("SETUP.DAT")), kInstallerLines + "F patch.pac;\r\nF data.pac;\r\n");
}

TEST_F(RunTest, AMissingRecordIsCreatedWithTheEntries) {
  remove(GamePath("Setup.dat").c_str());
  ApplyUpdate();
  EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), "F patch.pac;\r\nF data.pac;\r\n");
}

// A record that exists but cannot be read whole cannot take the entries
// without losing the installer's lines: found before anything is written,
// with the record's failure message alone.
TEST_F(RunTest, ARecordThatCannotBeReadWholeKeepsTheInstallersLines) {
  for (InstallState state : {UpdatePending, AlreadyUpdated}) {
    for (bool shortRead : {false, true}) {
      SCOPED_TRACE(
          std::string(shortRead ? "the read brings less than the size" : "another program holds it") +
          (state == UpdatePending ? ", pending" : ", already updated"));
      SetUp();
      g_State.State = state;
      HANDLE held = INVALID_HANDLE_VALUE;
      if (shortRead) {
        testctl::ShortenReads("Setup.dat", 5);
      } else {
        held =
            CreateFileA(GamePath("Setup.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
      }
      const std::string before = GameFolderSnapshot();
      ApplyUpdate();
      if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
      EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"インストール情報の更新に失敗しました。")});
      EXPECT_EQ(GameFolderSnapshot(), before);
    }
  }
}

// What an interrupted run left beside the game's files never stops a later
// one, and the files written beside their targets need no longer paths
// than the targets: an install folder that leaves just room for the
// record's path is updated and recorded.
TEST_F(RunTest, LeftoversAndTheLongestInstallFolderDoNotStopTheRun) {
  enum Leftover { None, Plain, ReadOnly, Folder };
  struct Case {
    const char *what;
    Leftover leftover;
    bool longFolder;
  } cases[] = {
      {"plain leftovers", Plain, false},
      {"read-only leftovers", ReadOnly, false},
      {"folders of the new files' names", Folder, false},
      {"the longest install folder", None, true},
      {"the longest install folder with read-only leftovers", ReadOnly, true},
  };
  const std::vector<std::string> stagingNames = {"~atch.pac", "~ata.pac", "~etup.dat"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::string folder = GameFolder();
    if (c.longFolder) {
      // "<folder>\Setup.dat" is 259 characters, the most a path may have.
      folder = root / "deep";
      folder += "/" + std::string(249 - folder.size() - 1, 'g');
      ASSERT_EQ(folder.size(), 249u);
      MakeFolder(folder);
      WriteBytes(folder + "/patch.pac", "old patch");
      WriteBytes(folder + "/data.pac", "old data");
      WriteBytes(folder + "/Setup.dat", kInstallerLines);
      strcpy(g_State.InstallFolder, folder.c_str());
    }
    std::vector<std::string> entriesAfter = {"Setup.dat", "data.pac", "patch.pac"};
    for (const std::string &name : stagingNames) {
      const std::string path = folder + "/" + name;
      if (c.leftover == Folder) {
        MakeFolder(path);
        entriesAfter.push_back(name);
      } else if (c.leftover != None) {
        WriteBytes(path, "left by an interrupted run");
        SetReadOnly(path, c.leftover == ReadOnly);
      }
    }
    std::sort(entriesAfter.begin(), entriesAfter.end());
    ApplyUpdate();
    EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"更新処理が終了しました。", 0x40000)});
    EXPECT_EQ(ReadBytes(folder + "/patch.pac"), "new patch, longer");
    EXPECT_EQ(ReadBytes(folder + "/data.pac"), "new data, longer too");
    EXPECT_EQ(ReadBytes(folder + "/Setup.dat"), kInstallerLines + "F patch.pac;\r\nF data.pac;\r\n");
    EXPECT_EQ(FolderEntries(folder), entriesAfter);
  }
}

TEST_F(RunTest, AnEmptyUpdateListStillNeedsTheMarginAndSavesTheRecord) {
  const char *const none[] = {""};
  ProductProfile empty = TestProfile;
  empty.UpdateFiles = none;
  UseProfile(&empty);
  testctl::SetFreeSpace(kMargin - 1);
  ApplyUpdate();
  EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"ディスクの空き容量が不足しています。")});

  testctl::Reset();
  testctl::SetModulePath(UpdateFolder() + "/update.exe");
  testctl::SetFreeSpace(kMargin);
  ApplyUpdate();
  EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"更新処理が終了しました。", 0x40000)});
  EXPECT_TRUE(testctl::CallsNamed("ReadFile").size() >= 1u);  // the record was loaded
  EXPECT_FALSE(testctl::CallsNamed("MoveFileExA").empty());   // and saved
  EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), kInstallerLines);
}

TEST_F(RunTest, AnUpdaterPathTooLongForItsBufferFindsNoSource) {
  testctl::SetModulePath(UpdateFolder() + "/" + std::string(600, 'z') + "/update.exe");
  ApplyUpdate();
  EXPECT_EQ(Messages(), std::vector<Shown>{Own(u8"コピー元のファイルが見つかりません。")});
  EXPECT_EQ(ReadBytes(GamePath("patch.pac")), "old patch");
}

// Memory exhaustion while an entry is added leaves the run with the
// exception; the record is destroyed on the way, and nothing is saved. The
// fault is armed by a message that the copy dispatches, so it strikes the
// first list node allocated after the record was loaded: the first entry's.
LRESULT CALLBACK ArmAllocationFault(HWND, UINT, WPARAM, LPARAM) {
  allocation_faults::FailNthFrom(sizeof(std::string) + 2 * sizeof(void *), 1);
  return 0;
}

TEST_F(RunTest, AnExceptionLeavesTheRunWithTheRecordReleased) {
  testctl::PostMessageTo(testctl::CreateWindowWithProcedure(ArmAllocationFault), WM_USER);
  EXPECT_THROW(ApplyUpdate(), std::bad_alloc);
  EXPECT_TRUE(allocation_faults::Disarm());
  EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), kInstallerLines);
  EXPECT_EQ(ReadBytes(GamePath("patch.pac")), "new patch, longer");
  EXPECT_EQ(ReadBytes(GamePath("data.pac")), "old data");
  EXPECT_EQ(testctl::OpenHandles(), 0);
}

// While the game's files are being replaced, from the first copy until the
// record is saved, a window of the program refuses the end of the session
// and Windows is given a reason to show; both are gone before the run's
// own message, so that a message waiting for the player holds nothing up.
LRESULT EndSessionAnswer() {
  HWND block = FindWindowA("UpdateShutdownBlock", nullptr);
  return block ? SendMessageA(block, WM_QUERYENDSESSION, 0, 0) : TRUE;
}

LRESULT g_EndSessionAnswer;
LRESULT CALLBACK AskToEndTheSession(HWND, UINT, WPARAM, LPARAM) {
  g_EndSessionAnswer = EndSessionAnswer();
  return 0;
}

// The answers while each message box of the run waited, in order.
std::vector<LRESULT> g_AnswersDuringMessages;
void AskWhileTheMessageWaits() {
  g_AnswersDuringMessages.push_back(EndSessionAnswer());
}

TEST_F(RunTest, TheSessionCannotEndWhileTheFilesAreReplaced) {
  enum Setup { Done, CopyFails, SaveFails };
  struct Case {
    const char *what;
    Setup setup;
    size_t messagesAfterTheBlock;  // the run's own, at the end, and the record's
  } cases[] = {
      {"done", Done, 1},
      {"a copy fails", CopyFails, 2},
      {"the record cannot be saved", SaveFails, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.setup == CopyFails) testctl::Fail("WriteFile", "~ata.pac", 1, ERROR_DISK_FULL);
    if (c.setup == SaveFails) testctl::Fail("MoveFileExA", "Setup.dat", 0, ERROR_SHARING_VIOLATION);
    g_EndSessionAnswer = -1;
    g_AnswersDuringMessages.clear();
    testctl::PostMessageTo(testctl::CreateWindowWithProcedure(AskToEndTheSession), WM_USER);
    testctl::WhileMessageBoxesWait(AskWhileTheMessageWaits);
    ApplyUpdate();
    // Asked in the first copy's pump: refused.
    EXPECT_EQ(g_EndSessionAnswer, FALSE);
    auto reasons = testctl::CallsNamed("ShutdownBlockReasonCreate");
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].path, u8"更新ファイルをコピーしています…");
    EXPECT_EQ(testctl::CallsNamed("ShutdownBlockReasonDestroy").size(), 1u);
    // Afterwards no window of the program refuses.
    EXPECT_EQ(FindWindowA("UpdateShutdownBlock", nullptr), nullptr);
    // The block ended before the run's own messages.
    size_t after = 0;
    bool ended = false;
    for (const testctl::Call &call : testctl::Calls()) {
      ended = ended || call.name == "ShutdownBlockReasonDestroy";
      after += ended && (call.name == "MessageBoxA" || call.name == "MessageBoxW");
    }
    EXPECT_EQ(after, c.messagesAfterTheBlock);
    // And while they wait for the player, the record's own among them, no
    // window of the program refuses either.
    EXPECT_EQ(g_AnswersDuringMessages, std::vector<LRESULT>(c.messagesAfterTheBlock, TRUE));
  }
}

}  // namespace
