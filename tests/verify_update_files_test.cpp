// A build that took the update files' digests checks every file before it
// writes a byte: a file cut short, grown, changed in one byte, or of
// another update with the same size is refused with one message naming
// it, and the game's folder and its record stay as they were. A build
// without digests checks nothing, as before.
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

const std::string kInstallerLines = "F lumireth.exe;\r\n";
const std::string kPatch = "the update's patch, " + std::string(70000, 'p');  // two chunks
const std::string kData = "the update's data";

UpdateFileDigest DigestOf(const std::string &bytes) {
  Sha256 hash;
  hash.Add(bytes.data(), bytes.size());
  return {bytes.size(), hash.Finish()};
}

std::string Damaged(const char *name) {
  return Cp932(
      (std::string(u8"更新ファイル「") + name +
       u8"」が壊れているか、別の更新のファイルです。\r\n"
       u8"配布されたファイルをすべてもう一度ダウンロードし、この更新プログラムと同じフォルダーに置いてから"
       u8"実行してください。")
          .c_str());
}

class VerifyTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    digests_[0] = DigestOf(kPatch);
    digests_[1] = DigestOf(kData);
    profile_ = TestProfile;
    profile_.UpdateDigests = digests_;
    UseProfile(&profile_);
    strcpy(g_State.InstallFolder, GameFolder().c_str());
    g_State.State = UpdatePending;
    WriteGameFile("patch.pac", "old patch");
    WriteGameFile("data.pac", "old data");
    WriteGameFile("Setup.dat", kInstallerLines);
    WriteUpdateFile("patch.pac", kPatch);
    WriteUpdateFile("data.pac", kData);
    testctl::SetFreeSpace(1ull << 40);
  }

  std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const testctl::Window &w : testctl::Transcript()) {
      EXPECT_EQ(w.style, 0x40000u | (w.text == Cp932(u8"更新処理が終了しました。") ? 0u : 0x30u));
      texts.push_back(w.text);
    }
    return texts;
  }

  UpdateFileDigest digests_[2];
  ProductProfile profile_;
};

TEST_F(VerifyTest, OnlyTheFilesTheUpdateWasBuiltWithAreCopied) {
  std::string changed = kPatch;
  changed[20000] ^= 1;
  std::string otherUpdate(kPatch.size(), 'x');
  struct Case {
    const char *what;
    std::string patch, data;
    const char *refused;  // null: the update is applied
  } cases[] = {
      {"the right files", kPatch, kData, nullptr},
      {"one byte changed", changed, kData, "patch.pac"},
      {"one byte short", kPatch.substr(0, kPatch.size() - 1), kData, "patch.pac"},
      {"one byte long", kPatch + "!", kData, "patch.pac"},
      {"another update's file of the same size", otherUpdate, kData, "patch.pac"},
      {"the second file damaged", kPatch, "the update's dat4", "data.pac"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteUpdateFile("patch.pac", c.patch);
    WriteUpdateFile("data.pac", c.data);
    ApplyUpdate();
    if (!c.refused) {
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{Cp932(u8"更新処理が終了しました。")});
      EXPECT_EQ(ReadBytes(GamePath("patch.pac")), kPatch);
      EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), kInstallerLines + "F patch.pac;\r\nF data.pac;\r\n");
    } else {
      // One message, naming the file; nothing written, not even the first
      // file when the second is the damaged one; the record as it was.
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{Damaged(c.refused)});
      EXPECT_EQ(ReadBytes(GamePath("patch.pac")), "old patch");
      EXPECT_EQ(ReadBytes(GamePath("data.pac")), "old data");
      EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), kInstallerLines);
      // Refused before the free space is asked or the record read.
      EXPECT_TRUE(testctl::CallsNamed("GetDiskFreeSpaceExA").empty());
      for (const testctl::Call &call : testctl::CallsNamed("CreateFileA"))
        EXPECT_EQ(call.path.find(GameFolder()), std::string::npos) << call.path;
    }
    EXPECT_EQ(FolderEntries(GameFolder()), (std::vector<std::string>{"Setup.dat", "data.pac", "patch.pac"}));
    TearDown();
  }
}

// Each file is read in the copy's chunks before anything is written. The
// check serves the thread's windows by the clock: about every 10 ms, every
// message that waits; a read that fails refuses the file too.
int g_Served = 0;
LRESULT CALLBACK CountServed(HWND, UINT, WPARAM, LPARAM) {
  ++g_Served;
  return 0;
}

TEST_F(VerifyTest, TheCheckReadsInChunksAndServesWaitingMessagesByTheClock) {
  // Every reading of the clock is 5 ms after the one before: the check's
  // readings after its chunks come at 5, 10, 15 ... ms, so it serves the
  // windows after every second chunk.
  testctl::UseClock(0, 5);
  HWND window = testctl::CreateWindowWithProcedure(CountServed);
  for (int i = 0; i < 3; ++i) testctl::PostMessageTo(window, WM_USER);
  g_Served = 0;
  ApplyUpdate();
  std::vector<std::string> order;
  for (const testctl::Call &c : testctl::Calls()) {
    bool update = c.path.find(UpdateFolder()) == 0;
    if (c.name == "GetDiskFreeSpaceExA") break;
    if (c.name == "ReadFile" && update) order.push_back("ReadFile " + std::to_string(c.args.at(0)));
    if (c.name == "DispatchMessageA") order.push_back("served");
    if (c.name == "PeekMessageA") order.push_back("asked");
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"ReadFile 65532", "ReadFile " + std::to_string(kPatch.size() - 65532),
                                      "asked", "served", "asked", "served", "asked", "served", "asked",
                                      "ReadFile " + std::to_string(kData.size())}));
  EXPECT_EQ(g_Served, 3);

  SetUp();
  testctl::Fail("ReadFile", "update", 1, ERROR_READ_FAULT);
  ApplyUpdate();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{Damaged("patch.pac")});
  EXPECT_EQ(ReadBytes(GamePath("patch.pac")), "old patch");
}

// An update file that shrinks after its size was taken: after the first
// chunk a read brings nothing, and the check ends there with the file
// called damaged instead of waiting for bytes that are not coming. Were it
// to wait, the file would get its bytes back a few pumps later (the window
// posts to itself each time it is served), so that the fault shows as a
// file copied, not as a test that never ends.
std::string g_Shrinking;
int g_Pumps;
LRESULT CALLBACK ShrinkThenRestore(HWND window, UINT, WPARAM, LPARAM) {
  ++g_Pumps;
  if (g_Pumps == 1 && truncate(g_Shrinking.c_str(), 65532) != 0) ADD_FAILURE() << "cannot truncate";
  if (g_Pumps == 200) WriteBytes(g_Shrinking, kPatch);
  if (g_Pumps < 200) testctl::PostMessageTo(window, WM_USER);
  return 0;
}

TEST_F(VerifyTest, AFileThatShrinksDuringTheCheckIsRefusedAtOnce) {
  g_Shrinking = UpdatePath("patch.pac");
  g_Pumps = 0;
  testctl::UseClock(0, 10);  // the check serves its windows after every chunk
  testctl::PostMessageTo(testctl::CreateWindowWithProcedure(ShrinkThenRestore), WM_USER);
  ApplyUpdate();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{Damaged("patch.pac")});
  EXPECT_TRUE(ReadBytes(GamePath("patch.pac")) == "old patch") << "the game's copy replaced";
  EXPECT_EQ(ReadBytes(GamePath("Setup.dat")), kInstallerLines);
}

}  // namespace

namespace {

// An update file another program still holds (an unzip tool still writing
// it) is waited for, as a scanner's hold is, before it is opened and
// checked; one that stays held is missing to the run.
TEST_F(VerifyTest, AnUpdateFileStillHeldIsWaitedForBeforeItsCheck) {
  testctl::FailFirst("CreateFileA", UpdateFolder() + "\\patch.pac", 3, ERROR_SHARING_VIOLATION);
  ApplyUpdate();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{Cp932(u8"更新処理が終了しました。")});
  EXPECT_EQ(ReadBytes(GamePath("patch.pac")), kPatch);
  std::vector<uint64_t> pauses;
  for (const testctl::Call &c : testctl::CallsNamed("Sleep")) pauses.push_back(c.args.at(0));
  EXPECT_EQ(pauses, (std::vector<uint64_t>{50, 100, 200}));

  SetUp();
  testctl::Fail("CreateFileA", UpdateFolder() + "\\patch.pac", 0, ERROR_SHARING_VIOLATION);
  ApplyUpdate();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{Cp932(u8"コピー元のファイルが見つかりません。")});
  EXPECT_EQ(testctl::CallsNamed("Sleep").size(), 7u);
  EXPECT_EQ(ReadBytes(GamePath("patch.pac")), "old patch");
}

}  // namespace

namespace {

// Another program (here a window of the thread, served during the copy of
// the first file) tries to rewrite, remove or rename the second update
// file after its check: the system refuses each, since the run keeps it
// open sharing reading only, and the game gets the bytes that were checked.
std::string g_Rewritten;
std::vector<DWORD> g_Refusals;
LRESULT CALLBACK RewriteAfterTheCheck(HWND, UINT, WPARAM, LPARAM) {
  HANDLE file = CreateFileA(g_Rewritten.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  g_Refusals.push_back(file == INVALID_HANDLE_VALUE ? GetLastError() : 0);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, "another", 7, &written, nullptr);
    CloseHandle(file);
  }
  g_Refusals.push_back(DeleteFileA(g_Rewritten.c_str()) ? 0 : GetLastError());
  g_Refusals.push_back(
      MoveFileExA(g_Rewritten.c_str(), (g_Rewritten + ".moved").c_str(), 0) ? 0 : GetLastError());
  return 0;
}

TEST_F(VerifyTest, WhatWasCheckedIsWhatIsCopied) {
  g_Rewritten = UpdatePath("data.pac");
  g_Refusals.clear();
  testctl::PostMessageTo(testctl::CreateWindowWithProcedure(RewriteAfterTheCheck), WM_USER);
  testctl::UseClock(0, 0);  // the check serves no message: the copy does
  ApplyUpdate();
  EXPECT_EQ(g_Refusals,
            (std::vector<DWORD>{ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION}));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{Cp932(u8"更新処理が終了しました。")});
  EXPECT_EQ(ReadBytes(GamePath("data.pac")), kData);
  EXPECT_EQ(ReadBytes(UpdatePath("data.pac")), kData);
}

}  // namespace
