// The progress window of a large update: shown from the first copy with
// the program's texts and a bar that only grows to its end, repainted only
// when the bar moves or the file changes, and gone before every message of
// the run; an update just under the threshold shows none. The console
// front draws it on standard error only when that is a terminal.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "frontend/product_profile.h"
#include "platform/posix/layer.h"
#include "shared/sha256.h"
#include "shared/updater_state.h"
#include "support/updater_fixture.h"
#include "update/apply_update.h"
#include "update/progress_amount.h"

namespace {

const uint64_t kThreshold = 134217728;  // 128 MiB
const uint64_t kMargin = 100000000;
const uint64_t kDataBytes = 3 * 65532 + 17;  // the second file: a few chunks

class ProgressTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    strcpy(g_State.InstallFolder, GameFolder().c_str());
    g_State.State = UpdatePending;
    WriteGameFile("patch.pac", "old patch");
    WriteGameFile("data.pac", "old data");
    WriteGameFile("Setup.dat", "F lumireth.exe;\r\n");
  }

  // Update files that hold `total` bytes together, most in the first.
  void WriteUpdate(uint64_t total) {
    MakeSparseFile(UpdatePath("patch.pac"), total - kDataBytes);
    MakeSparseFile(UpdatePath("data.pac"), kDataBytes);
    testctl::SetFreeSpace(total + kMargin);
  }

  // The calls of a name made for the progress window's class.
  static size_t CallsForTheClass(const char *call) {
    size_t count = 0;
    for (const testctl::Call &c : testctl::CallsNamed(call)) count += c.path == "UpdateProgress";
    return count;
  }

  static std::vector<testctl::WindowEvent> Events(const std::string &kind) {
    std::vector<testctl::WindowEvent> events;
    for (const testctl::WindowEvent &e : testctl::WindowEvents())
      if (e.kind == kind) events.push_back(e);
    return events;
  }

  const std::string caption = Cp932(u8"ミルフェネア 更新プログラム");
  const std::string copying = Cp932(u8"更新ファイルをコピーしています…");
};

TEST_F(ProgressTest, ALargeUpdateShowsTheWindowUntilTheLastFileIsInPlace) {
  WriteUpdate(kThreshold);  // exactly the threshold: shown
  ApplyUpdate();

  // Shown, destroyed, then the done message.
  EXPECT_EQ(testctl::TranscriptKinds(),
            (std::vector<std::string>{"Window", "WindowDestroyed", "MessageBox"}));
  EXPECT_EQ(testctl::Transcript().back().text, Cp932(u8"更新処理が終了しました。"));

  std::vector<testctl::WindowEvent> shown = Events("Shown");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].className, "UpdateProgress");
  EXPECT_EQ(shown[0].caption, caption);
  EXPECT_EQ(shown[0].owner, nullptr);
  EXPECT_EQ(shown[0].style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(shown[0].style & WS_SYSMENU, 0u) << "a close box";
  EXPECT_NE(shown[0].exStyle & WS_EX_TOPMOST, 0u);
  EXPECT_EQ(shown[0].texts, (std::vector<std::string>{copying, "patch.pac (1/2)", "0.0 MB / 128.0 MB"}));

  // Every paint shows the texts of the file under way; the bar only grows
  // and ends full.
  std::vector<testctl::WindowEvent> paints = Events("Painted");
  ASSERT_FALSE(paints.empty());
  int width = paints.front().barWidth;
  ASSERT_GT(width, 100);
  EXPECT_EQ(paints.front().barFilled, 0);
  std::string file = "patch.pac (1/2)";
  for (size_t i = 0; i < paints.size(); ++i) {
    SCOPED_TRACE("paint " + std::to_string(i));
    const testctl::WindowEvent &p = paints[i];
    EXPECT_EQ(p.barWidth, width);
    if (i > 0) {
      EXPECT_GE(p.barFilled, paints[i - 1].barFilled);
    }
    if (p.texts.size() == 3 && p.texts[1] != file) {
      EXPECT_EQ(p.texts[1], "data.pac (2/2)");
      // The second file starts where the first one's bytes end.
      EXPECT_EQ(p.barFilled, static_cast<int>((kThreshold - kDataBytes) * width / kThreshold));
      file = p.texts[1];
    }
    EXPECT_EQ(std::vector<std::string>(p.texts.begin(), p.texts.begin() + 2),
              (std::vector<std::string>{copying, file}));
  }
  EXPECT_EQ(file, "data.pac (2/2)");
  EXPECT_EQ(paints.back().barFilled, width);
  EXPECT_EQ(paints.back().texts.at(2), "128.0 MB / 128.0 MB");

  // One paint per pixel the bar moves at most, and one per file: never one
  // per chunk.
  EXPECT_LE(paints.size(), static_cast<size_t>(width) + 2);
  EXPECT_EQ(CallsForTheClass("UnregisterClassA"), 1u);
}

// Paints are asked for no more often than every 50 ms, whatever the pace of
// the copy, but the full bar is always shown: with the clock standing
// still only the first paint, the second file's and the full bar's come;
// with 50 ms passing between readings, every pixel the bar moves. With 1 ms
// a reading (the clock is read once a chunk while a moved bar waits for its
// paint), 50 ms pass from one paint to the next over about 50 chunks, 8
// pixels of the bar here: far fewer paints than pixels, counted from the
// last paint, not from the file's start.
TEST_F(ProgressTest, PaintsComeAtMostTwentyTimesASecond) {
  struct Case {
    DWORD step;
    size_t fewest, most;
  } cases[] = {{0, 3, 3}, {1, 20, 100}, {50, 100, 400}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    SetUp();
    WriteUpdate(kThreshold);
    testctl::UseClock(1000, c.step);
    ApplyUpdate();
    std::vector<testctl::WindowEvent> paints = Events("Painted");
    EXPECT_GE(paints.size(), c.fewest);
    EXPECT_LE(paints.size(), c.most);
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().barFilled, paints.back().barWidth);
    TearDown();
  }
}

// The line under the bar: the stage's bytes of the update's, in MB under a
// GiB and in GB from there, one decimal, and the time left rounded up, in
// both languages.
TEST(ProgressAmountTest, BytesAndTimeLeftAsThePlayerReadsThem) {
  const uint64_t MiB = 1ull << 20, GiB = 1ull << 30;
  struct Case {
    uint64_t done, total;
    DWORD secondsLeft;
    const char *japanese;
    const char *english;
  } cases[] = {
      {0, 128 * MiB, kNoEstimate, u8"0.0 MB / 128.0 MB", "0.0 MB of 128.0 MB"},
      {MiB / 10 * 3 + 5000, GiB - 1, kNoEstimate, u8"0.3 MB / 1023.9 MB", "0.3 MB of 1023.9 MB"},
      {GiB - 1, GiB, kNoEstimate, u8"1023.9 MB / 1.0 GB", "1023.9 MB of 1.0 GB"},
      {5 * GiB + GiB / 2, (5ull << 32) / 4 + 70000, 1, u8"5.5 GB / 5.0 GB　残り時間 約5秒",
       "5.5 GB of 5.0 GB, about 5 seconds left"},
      {GiB, 5 * GiB, 41, u8"1.0 GB / 5.0 GB　残り時間 約45秒", "1.0 GB of 5.0 GB, about 45 seconds left"},
      {GiB, 5 * GiB, 60, u8"1.0 GB / 5.0 GB　残り時間 約1分", "1.0 GB of 5.0 GB, about 1 minute left"},
      {GiB, 5 * GiB, 61, u8"1.0 GB / 5.0 GB　残り時間 約2分", "1.0 GB of 5.0 GB, about 2 minutes left"},
      {GiB, 5 * GiB, 3540, u8"1.0 GB / 5.0 GB　残り時間 約59分", "1.0 GB of 5.0 GB, about 59 minutes left"},
      {GiB, 5 * GiB, 3599, u8"1.0 GB / 5.0 GB　残り時間 約1時間", "1.0 GB of 5.0 GB, about 1 hour left"},
      {GiB, 5 * GiB, 3600, u8"1.0 GB / 5.0 GB　残り時間 約1時間", "1.0 GB of 5.0 GB, about 1 hour left"},
      {GiB, 5 * GiB, 3600 + 5 * 60 + 1, u8"1.0 GB / 5.0 GB　残り時間 約1時間6分",
       "1.0 GB of 5.0 GB, about 1 hour 6 minutes left"},
      {GiB, 5 * GiB, 2 * 3600 + 60, u8"1.0 GB / 5.0 GB　残り時間 約2時間1分",
       "1.0 GB of 5.0 GB, about 2 hours 1 minute left"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.english);
    ProgressAmount amount(c.done, c.total, c.secondsLeft);
    EXPECT_EQ(std::string(amount.Get().japanese), Cp932(c.japanese));
    EXPECT_EQ(std::u16string(amount.Get().english), Utf16(c.english));
  }
  // The pace is told after 3 s, and not once everything is done.
  EXPECT_EQ(EstimateSecondsLeft(GiB, 5 * GiB, 2999), kNoEstimate);
  EXPECT_EQ(EstimateSecondsLeft(0, 5 * GiB, 10000), kNoEstimate);
  EXPECT_EQ(EstimateSecondsLeft(GiB, 5 * GiB, 3000), 12u);
  EXPECT_EQ(EstimateSecondsLeft(5 * GiB, 5 * GiB, 9000), kNoEstimate);
}

// In the window the time left appears once 3 s have passed, at most twice
// a second, and the line ends with the whole of the update's bytes.
TEST_F(ProgressTest, TheTimeLeftAppearsOnceThePaceIsKnown) {
  WriteUpdate(kThreshold);
  testctl::UseClock(0, 10);  // 10 ms a reading: the copy takes seconds
  ApplyUpdate();
  std::vector<std::string> lines;
  for (const testctl::WindowEvent &p : Events("Painted"))
    if (lines.empty() || lines.back() != p.texts.at(2)) lines.push_back(p.texts.at(2));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "0.0 MB / 128.0 MB");
  EXPECT_EQ(lines.back(), "128.0 MB / 128.0 MB");
  const std::string timeLeft = Cp932(u8"　残り時間 約");
  size_t firstWithTime = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(timeLeft) != std::string::npos && firstWithTime == lines.size()) firstWithTime = i;
  ASSERT_LT(firstWithTime, lines.size() - 1);
  EXPECT_GT(firstWithTime, 0u);
  // Fewer lines than paints of the bar: the line changes at most every
  // 500 ms of the clock.
  EXPECT_LT(lines.size(), Events("Painted").size());
}

// The digest of `size` zero bytes, as a sparse update file holds.
UpdateFileDigest ZerosDigest(uint64_t size) {
  static const char zeros[1 << 16] = {};
  Sha256 hash;
  for (uint64_t left = size; left > 0;) {
    size_t piece = left < sizeof zeros ? static_cast<size_t>(left) : sizeof zeros;
    hash.Add(zeros, piece);
    left -= piece;
  }
  return {size, hash.Finish()};
}

// A build that took the files' digests reads each file once more to check
// it: the window says so, and its bar covers the check and the copy, the
// check its first half.
TEST_F(ProgressTest, TheCheckIsTheBarsFirstHalf) {
  WriteUpdate(kThreshold);
  const UpdateFileDigest digests[] = {ZerosDigest(kThreshold - kDataBytes), ZerosDigest(kDataBytes)};
  ProductProfile checked = Profile();
  checked.UpdateDigests = digests;
  UseProfile(&checked);
  ApplyUpdate();
  EXPECT_EQ(testctl::TranscriptKinds(),
            (std::vector<std::string>{"Window", "WindowDestroyed", "MessageBox"}));
  EXPECT_EQ(testctl::Transcript().back().text, Cp932(u8"更新処理が終了しました。"));
  const std::string checking = Cp932(u8"更新ファイルを確認しています…");
  std::vector<testctl::WindowEvent> paints = Events("Painted");
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints.front().texts,
            (std::vector<std::string>{checking, "patch.pac (1/2)", "0.0 MB / 128.0 MB"}));
  int width = paints.front().barWidth;
  // The copy of the first file starts where the check ends: half way.
  bool copyStarted = false;
  for (const testctl::WindowEvent &p : paints) {
    if (copyStarted || p.texts.at(0) != copying) continue;
    copyStarted = true;
    EXPECT_EQ(p.texts.at(1), "patch.pac (1/2)");
    // Each stage counts the update's bytes from none.
    EXPECT_EQ(p.texts.at(2), "0.0 MB / 128.0 MB");
    EXPECT_EQ(p.barFilled, width / 2);
  }
  EXPECT_TRUE(copyStarted);
  EXPECT_EQ(paints.back().texts.at(0), copying);
  EXPECT_EQ(paints.back().barFilled, width);
}

TEST_F(ProgressTest, AnUpdateJustUnderTheThresholdShowsNoWindow) {
  WriteUpdate(kThreshold - 1);
  ApplyUpdate();
  EXPECT_EQ(testctl::TranscriptKinds(), (std::vector<std::string>{"MessageBox"}));
  EXPECT_TRUE(testctl::WindowEvents().empty());
  EXPECT_EQ(CallsForTheClass("RegisterClassA"), 0u);
}

// Whichever way the run ends after the window was shown, the window is
// gone before the first message.
TEST_F(ProgressTest, TheWindowIsGoneBeforeEveryMessageOfTheRun) {
  enum Setup {
    FirstReadFails,
    FirstNotFlushed,
    FirstNotReplaced,
    SecondTargetNotCreated,
    RecordHeldAtItsSave,
    SecondDamaged,
  };
  struct Case {
    const char *what;
    Setup setup;
    std::vector<const char *> messages;
  } cases[] = {
      {"a read of the first file fails",
       FirstReadFails,
       {u8"ファイル読み込み失敗", u8"アップデートファイルのコピーに失敗しました。"}},
      {"the first file's new copy cannot be flushed",
       FirstNotFlushed,
       {u8"ファイル書き込み失敗", u8"アップデートファイルのコピーに失敗しました。"}},
      {"the first file's new copy cannot replace the game's",
       FirstNotReplaced,
       {u8"ファイル作成失敗", u8"アップデートファイルのコピーに失敗しました。"}},
      {"the second file's target cannot be created",
       SecondTargetNotCreated,
       {u8"ファイル作成失敗", u8"アップデートファイルのコピーに失敗しました。"}},
      {"the record cannot be saved",
       RecordHeldAtItsSave,
       {u8"ファイル作成失敗", u8"インストール情報の更新に失敗しました。"}},
      {"the second file damaged (a build with the files' digests)",
       SecondDamaged,
       {u8"更新ファイル「data.pac」が壊れているか、別の更新のファイルです。\r\n"
        u8"配布されたファイルをすべてもう一度ダウンロードし、この更新プログラムと同じフォルダーに置いてから"
        u8"実行してください。"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteUpdate(kThreshold);
    UpdateFileDigest digests[2];
    ProductProfile checked = Profile();
    switch (c.setup) {
      case FirstReadFails:
        testctl::Fail("ReadFile", "patch.pac", 100, ERROR_READ_FAULT);
        break;
      case FirstNotFlushed:
        testctl::Fail("FlushFileBuffers", "", 1, ERROR_WRITE_FAULT);
        break;
      case FirstNotReplaced:
        testctl::Fail("MoveFileExA", "patch.pac", 0, ERROR_ACCESS_DENIED);
        break;
      case SecondTargetNotCreated:
        testctl::Fail("CreateFileA", "~ata.pac", 0, ERROR_DISK_FULL);
        break;
      case RecordHeldAtItsSave:
        testctl::Fail("MoveFileExA", "Setup.dat", 0, ERROR_SHARING_VIOLATION);
        break;
      case SecondDamaged:
        digests[0] = ZerosDigest(kThreshold - kDataBytes);
        digests[1] = ZerosDigest(kDataBytes);
        checked.UpdateDigests = digests;
        UseProfile(&checked);
        WriteBytes(UpdatePath("data.pac"), std::string(kDataBytes, 'x'));
        break;
    }
    ApplyUpdate();

    std::vector<std::string> kinds = {"Window", "WindowDestroyed"};
    std::vector<std::string> texts;
    for (const testctl::Window &w : testctl::Transcript())
      if (w.kind == "MessageBox") texts.push_back(w.text);
    for (size_t i = 0; i < c.messages.size(); ++i) kinds.push_back("MessageBox");
    EXPECT_EQ(testctl::TranscriptKinds(), kinds);
    std::vector<std::string> expected;
    for (const char *m : c.messages) expected.push_back(Cp932(m));
    EXPECT_EQ(texts, expected);
    if (c.setup == SecondTargetNotCreated) {
      EXPECT_EQ(Events("Destroyed").back().texts.at(1), "data.pac (2/2)");
    }
    EXPECT_EQ(CallsForTheClass("UnregisterClassA"), 1u);
    TearDown();
  }
}

// A window that cannot be made is given up, whatever part failed, with
// nothing of it left; the copy goes on without it.
TEST_F(ProgressTest, AWindowThatCannotBeMadeLeavesTheCopyToGoOnWithout) {
  struct Case {
    const char *what;
    const char *call;
    const char *pathPart;  // the class made, or registered
    int nth;
    size_t unregistered;
  } cases[] = {
      {"the class", "RegisterClassA", "UpdateProgress", 0, 0},
      {"the window", "CreateWindowExA", "UpdateProgress", 1, 1},
      {"a text in it", "CreateWindowExA", "STATIC", 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteUpdate(kThreshold);
    testctl::Fail(c.call, c.pathPart, c.nth);
    ApplyUpdate();
    EXPECT_EQ(testctl::TranscriptKinds(), (std::vector<std::string>{"MessageBox"}));
    EXPECT_EQ(testctl::Transcript().back().text, Cp932(u8"更新処理が終了しました。"));
    EXPECT_TRUE(testctl::WindowEvents().empty());
    EXPECT_EQ(CallsForTheClass("UnregisterClassA"), c.unregistered);
    EXPECT_EQ(ReadBytes(GamePath("data.pac")).size(), kDataBytes);
    TearDown();
  }
}

// Runs the update with the console front: standard input at its end, so
// that the done message answers at once, standard output discarded and
// standard error written to errorFd.
void ApplyUpdateOnTheConsole(int errorFd) {
  fflush(stdout);
  fflush(stderr);
  int saved[3] = {dup(0), dup(1), dup(2)};
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(errorFd, 2);
  close(null);
  layer::SetFront(nullptr);
  ApplyUpdate();
  fflush(stdout);
  fflush(stderr);
  for (int fd = 0; fd < 3; ++fd) {
    dup2(saved[fd], fd);
    close(saved[fd]);
  }
  clearerr(stdin);
}

std::string ReadAll(int fd) {
  std::string all;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(got));
  return all;
}

TEST_F(ProgressTest, TheConsoleDrawsOneLineOnATerminalAndNothingIntoAPipe) {
  WriteUpdate(kThreshold);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ApplyUpdateOnTheConsole(pipeEnds[1]);
  close(pipeEnds[1]);
  EXPECT_EQ(ReadAll(pipeEnds[0]), "");
  close(pipeEnds[0]);

  // A terminal: the line is read while it is written, so that the
  // terminal's buffer never fills.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no terminal can be opened here";
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  std::string shown;
  std::thread reader([&] { shown = ReadAll(master); });
  ApplyUpdateOnTheConsole(terminal);
  close(terminal);  // the reader sees the end
  reader.join();
  close(master);

  EXPECT_EQ(shown.find('\n'), std::string::npos) << "more than one line";
  EXPECT_EQ(shown.compare(0, 1, "\r"), 0);
  EXPECT_NE(shown.find(u8"更新ファイルをコピーしています…  patch.pac (1/2)"), std::string::npos);
  EXPECT_NE(shown.find(u8"data.pac (2/2)  [##############################] 100%  128.0 MB / 128.0 MB"),
            std::string::npos);
  // The line is wiped when the window goes, before the done message.
  const std::string wipe = "\r\033[K";
  EXPECT_EQ(shown.compare(shown.size() - wipe.size(), wipe.size(), wipe), 0);
}

}  // namespace
