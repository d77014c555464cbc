// The log of a run: what a maker needs to know when a player sends it (the
// program, the system, the decision, the files, every message, every
// failed call's Windows error code with the system's text for it); where
// it goes when the program's folder cannot be written; the oldest runs
// dropped when it grows past its bound; and a log that cannot be written
// anywhere changes nothing the run does or shows.
#include <stdlib.h>

#include <string>
#include <vector>

#include "frontend/product_profile.h"
#include "shared/updater_state.h"
#include "support/updater_fixture.h"

namespace {

class LogTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    setenv("TMP", (root / "temporary").c_str(), 1);
    MakeFolder(root / "temporary");
    WriteInstalledSettings();
    WriteGameFile("Setup.dat", "F lumireth.exe;\r\n");
    for (const char *name : {"patch.pac", "data.pac"}) {
      WriteGameFile(name, "old");
      WriteUpdateFile(name, "newer");
    }
    testctl::SetFreeSpace(1ull << 40);
  }
  void TearDown() override {
    unsetenv("TMP");
    UpdaterTest::TearDown();
  }

  // A pending update run to its end: the save-data question, the dialog's
  // run button, the last message.
  int PlayPendingRun() {
    testctl::Answer(IDYES);
    testctl::Answer(IDOK);
    return WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, const_cast<char *>("/lang=en"), 10);
  }

  std::string Log() const { return ReadBytes(UpdatePath("update.log")); }

  static void ExpectHolds(const std::string &log, const std::vector<std::string> &lines) {
    for (const std::string &line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
};

TEST_F(LogTest, APendingRunTellsWhatItFoundAndDid) {
  EXPECT_EQ(PlayPendingRun(), 1);
  std::string log = Log();
  ExpectHolds(log, {
                       "=== ",
                       std::string(" update.exe ") + ProgramVersion() + " for lumireth ===\r\n",
                       "ANSI code page 932; display language 0x0411; administrator: ",
                       "texts in Japanese",
                       "command line: \"/lang=en\"",
                       "update pending: patch.pac differs in size (the game's copy 3 bytes, the update's 5",
                       "update file " + UpdateFolder() + "\\patch.pac: 5 bytes",
                       "bytes; the update needs 100,000,010 (its files, and 100,000,000 to spare)",
                       "install record " + GameFolder() + "\\Setup.dat: 1 lines",
                       "copying 5 bytes to " + GameFolder() + "\\data.pac",
                       GameFolder() + "\\data.pac is in place",
                       "the install record is saved",
                       u8"message [ミルフェネア 更新プログラム]: 更新処理が終了しました。 -> OK (1)",
                       "end of the run, exit code 1\r\n",
                   });
  // One run, every line ended by CR LF.
  EXPECT_EQ(log.compare(0, 4, "=== "), 0);
  EXPECT_EQ(log.find("\n=== "), std::string::npos);
  for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1))
    EXPECT_EQ(log[at - 1], '\r');
}

TEST_F(LogTest, FailuresNameTheFileAndTheWindowsErrorWithItsText) {
  struct Case {
    const char *what;
    std::vector<std::string> lines;
  } cases[] = {
      {"the game holds its copy of data.pac",
       {"opening for writing " + GameFolder() +
            "\\data.pac failed: Windows error 32: Another program has the file "
            "open.",
        "waiting 50 ms, then trying again", "waiting 800 ms, then trying again",
        u8"ファイル作成失敗 -> OK (1)", u8"アップデートファイルのコピーに失敗しました。 -> OK (1)"}},
      {"an update file missing",
       {"opening the update file " + UpdateFolder() +
            "\\data.pac failed: Windows error 2: No file of that name.",
        u8"コピー元のファイルが見つかりません。 -> OK (1)"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.lines.size() > 2) {
      held = CreateFileA(GamePath("data.pac").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    } else {
      remove(UpdatePath("data.pac").c_str());
    }
    PlayPendingRun();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    ExpectHolds(Log(), c.lines);
    TearDown();
  }
}

TEST_F(LogTest, AProgramFolderThatCannotBeWrittenSendsItToTheTemporaryFolder) {
  testctl::Fail("CreateFileA", UpdateFolder() + "\\update.log", 0, ERROR_ACCESS_DENIED);
  EXPECT_EQ(PlayPendingRun(), 1);
  EXPECT_FALSE(Exists(UpdatePath("update.log")));
  std::string log = ReadBytes(root / "temporary/update.log");
  ExpectHolds(log, {"log: " + root / "temporary/update.log", "the install record is saved"});
}

// Past about 1 MiB the oldest runs go, whole, and the newest stay.
TEST_F(LogTest, ALogOverItsBoundDropsItsOldestRuns) {
  std::string old;
  for (int run = 0; old.size() < (1u << 20) + 5000; ++run) {
    old += "=== old run " + std::to_string(run) + " ===\r\n";
    for (int line = 0; line < 40; ++line) old += "  a line of an old run, to fill it up\r\n";
  }
  WriteBytes(UpdatePath("update.log"), old);
  EXPECT_EQ(PlayPendingRun(), 1);
  std::string log = Log();
  EXPECT_LT(log.size(), (1u << 20));
  EXPECT_GT(log.size(), 700u << 10);
  EXPECT_EQ(log.compare(0, 12, "=== old run "), 0) << "cut inside a run";
  EXPECT_EQ(log.find("=== old run 0 ==="), std::string::npos);
  size_t lastOld = old.rfind("=== old run ");
  EXPECT_NE(log.find(old.substr(lastOld)), std::string::npos) << "the newest old run is kept whole";
  ExpectHolds(log, {"end of the run, exit code 1\r\n"});
}

// Whatever keeps the log from being written, the run shows and does the
// same as with it.
TEST_F(LogTest, ALogThatCannotBeWrittenChangesNothingElse) {
  EXPECT_EQ(PlayPendingRun(), 1);
  std::vector<std::string> kinds = testctl::TranscriptKinds();
  std::string folder = GameFolderSnapshot();

  SetUp();
  remove(UpdatePath("update.log").c_str());
  testctl::Fail("CreateFileA", "update.log", 0, ERROR_ACCESS_DENIED);
  EXPECT_EQ(PlayPendingRun(), 1);
  EXPECT_EQ(testctl::TranscriptKinds(), kinds);
  EXPECT_EQ(GameFolderSnapshot(), folder);
  EXPECT_FALSE(Exists(UpdatePath("update.log")));
  EXPECT_FALSE(Exists(root / "temporary/update.log"));

  // A log that opens but whose writes fail.
  SetUp();
  remove(UpdatePath("update.log").c_str());
  testctl::Fail("WriteFile", "update.log", 0, ERROR_DISK_FULL);
  EXPECT_EQ(PlayPendingRun(), 1);
  EXPECT_EQ(testctl::TranscriptKinds(), kinds);
  EXPECT_EQ(GameFolderSnapshot(), folder);
}

}  // namespace
