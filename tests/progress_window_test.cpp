// The progress window of a large update: shown from the first copy with
// the program's texts and a bar that only grows to its end, repainted only
// when the bar moves or the file changes, and gone before every message of
// the run; an update just under the threshold shows none.
#include <algorithm>
#include <string>

#include "frontend/product_profile.h"
#include "shared/updater_state.h"
#include "support/updater_fixture.h"
#include "update/apply_update.h"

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
  EXPECT_EQ(testctl::TranscriptKinds(), (std::vector<std::string>{"Window", "WindowDestroyed", "MessageBox"}));
  EXPECT_EQ(testctl::Transcript().back().text, Cp932(u8"更新処理が終了しました。"));

  std::vector<testctl::WindowEvent> shown = Events("Shown");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].className, "UpdateProgress");
  EXPECT_EQ(shown[0].caption, caption);
  EXPECT_EQ(shown[0].owner, nullptr);
  EXPECT_EQ(shown[0].style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(shown[0].style & WS_SYSMENU, 0u) << "a close box";
  EXPECT_NE(shown[0].exStyle & WS_EX_TOPMOST, 0u);
  EXPECT_EQ(shown[0].texts, (std::vector<std::string>{copying, "patch.pac (1/2)"}));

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
    if (p.texts.size() == 2 && p.texts[1] != file) {
      EXPECT_EQ(p.texts[1], "data.pac (2/2)");
      // The second file starts where the first one's bytes end.
      EXPECT_EQ(p.barFilled, static_cast<int>((kThreshold - kDataBytes) * width / kThreshold));
      file = p.texts[1];
    }
    EXPECT_EQ(p.texts, (std::vector<std::string>{copying, file}));
  }
  EXPECT_EQ(file, "data.pac (2/2)");
  EXPECT_EQ(paints.back().barFilled, width);

  // One paint per pixel the bar moves at most, and one per file: never one
  // per chunk.
  EXPECT_LE(paints.size(), static_cast<size_t>(width) + 2);
  EXPECT_EQ(testctl::CallsNamed("UnregisterClassA").size(), 1u);
}

TEST_F(ProgressTest, AnUpdateJustUnderTheThresholdShowsNoWindow) {
  WriteUpdate(kThreshold - 1);
  ApplyUpdate();
  EXPECT_EQ(testctl::TranscriptKinds(), (std::vector<std::string>{"MessageBox"}));
  EXPECT_TRUE(testctl::WindowEvents().empty());
  EXPECT_TRUE(testctl::CallsNamed("RegisterClassA").empty());
}

// Whichever way the run ends after the window was shown, the window is
// gone before the first message.
TEST_F(ProgressTest, TheWindowIsGoneBeforeEveryMessageOfTheRun) {
  enum Setup { FirstReadFails, SecondTargetNotCreated, RecordReadOnly };
  struct Case {
    const char *what;
    Setup setup;
    std::vector<const char *> messages;
  } cases[] = {
      {"a read of the first file fails",
       FirstReadFails,
       {u8"ファイル読み込み失敗", u8"アップデートファイルのコピーに失敗しました。"}},
      {"the second file's target cannot be created",
       SecondTargetNotCreated,
       {u8"ファイル作成失敗", u8"アップデートファイルのコピーに失敗しました。"}},
      {"the record cannot be saved",
       RecordReadOnly,
       {u8"ファイル作成失敗", u8"インストール情報の更新に失敗しました。"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteUpdate(kThreshold);
    switch (c.setup) {
      case FirstReadFails:
        testctl::Fail("ReadFile", "patch.pac", 100, ERROR_READ_FAULT);
        break;
      case SecondTargetNotCreated:
        SetReadOnly(GamePath("data.pac"), true);
        break;
      case RecordReadOnly:
        SetReadOnly(GamePath("Setup.dat"), true);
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
      EXPECT_EQ(Events("Destroyed").back().texts.back(), "data.pac (2/2)");
    }
    EXPECT_EQ(testctl::CallsNamed("UnregisterClassA").size(), 1u);
    SetReadOnly(GamePath("data.pac"), false);
    SetReadOnly(GamePath("Setup.dat"), false);
    TearDown();
  }
}

TEST_F(ProgressTest, AWindowThatCannotBeMadeLeavesTheCopyToGoOnWithout) {
  WriteUpdate(kThreshold);
  testctl::Fail("CreateWindowExA");
  ApplyUpdate();
  EXPECT_EQ(testctl::TranscriptKinds(), (std::vector<std::string>{"MessageBox"}));
  EXPECT_EQ(testctl::Transcript().back().text, Cp932(u8"更新処理が終了しました。"));
  EXPECT_EQ(testctl::CallsNamed("UnregisterClassA").size(), 1u) << "the class is not left registered";
}

}  // namespace
