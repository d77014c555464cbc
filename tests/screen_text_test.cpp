// Every window of a run, on a system of each ANSI code page: on 932 the
// ANSI calls with the program's bytes as they are; on 1252, 936, 949 and
// 65001 the Unicode calls, showing the same Japanese texts. What the screen
// shows is compared with iconv's UTF-16 of the expected text, never with
// the program's own literal. The install folder has a name in the system's
// code page that is not ASCII, and is shown and updated right.
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/product_profile.h"
#include "shared/updater_state.h"
#include "support/updater_fixture.h"
#include "update/apply_update.h"

namespace {

const uint64_t kMargin = 100000000;
const uint64_t kProgressThreshold = 134217728;

const char kCaption[] = u8"ミルフェネア 更新プログラム";
const char kSaveData[] =
    u8"この更新プログラムを実行すると、セーブデータは使用できなくなります。\nよろしいですか？";
const char kDone[] = u8"更新処理が終了しました。";
const char kCopyFailed[] = u8"アップデートファイルのコピーに失敗しました。";

// A system of each code page, with a folder name of its own characters:
// 表 ends in 0x5C in code page 932, and É's UTF-8 ends in 0x89, which code
// page 932 would take for a lead byte.
struct System {
  unsigned codePage;
  const char *folderName;  // UTF-8
} const kSystems[] = {
    {932, u8"ゲーム表"}, {1252, u8"Jeux Été"}, {936, u8"游戏"}, {949, u8"게임"}, {65001, u8"Jeux É"},
};

// A window as the player must see it, its texts in UTF-8.
struct Expected {
  std::string kind;
  std::string caption;
  std::string text;
  bool ownedByBrowser = false;
};

Expected Box(const std::string &text, const std::string &caption = kCaption) {
  return {"MessageBox", caption, text};
}

// The roads below play on the fixture from outside its class.

class ScreenTextTest : public UpdaterTest {
 public:
  using UpdaterTest::root;
  using UpdaterTest::SettingsPath;
  using UpdaterTest::UpdatePath;

  int Run() { return WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, const_cast<char *>(""), 10); }

  // Starts afresh on a system of the given code page, with the game laid
  // out in a folder named in that code page.
  void Start(const System &system) {
    SetUp();
    remove(SettingsPath().c_str());
    testctl::SetCodePage(system.codePage);
    folderUtf8 = root.Path() + "/" + system.folderName;
    folder = root.Path() + "/" + InCodePage(system.folderName, system.codePage);
    MakeFolder(folder);
    for (const char *name : {"patch.pac", "data.pac"}) {
      WriteBytes(folder + "/" + name, "old " + std::string(name));
      WriteUpdateFile(name, "new, longer " + std::string(name));
    }
    WriteBytes(folder + "/lumireth.exe", "MZ");
    WriteBytes(folder + "/Setup.dat", "F lumireth.exe;\r\n");
    testctl::SetFreeSpace(1ull << 40);
  }

  void WriteInstalledSettingsFor(const std::string &installFolder) {
    WriteSettings("[INSTALL]\r\nIsInstall=1\r\nInstallFold=" + installFolder + "\r\n");
  }

  // The update run itself, on the folder, for a pending update.
  void PrepareRun() {
    strcpy(g_State.InstallFolder, folder.c_str());
    g_State.State = UpdatePending;
  }

  // Every window shown, in order, against what it must show.
  void ExpectWindows(unsigned codePage, const std::vector<Expected> &expected) {
    std::vector<testctl::Window> shown;
    for (const testctl::Window &w : testctl::Transcript())
      if (w.kind == "MessageBox" || w.kind == "Dialog" || w.kind == "Browser" || w.kind == "Window")
        shown.push_back(w);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE("window " + std::to_string(i) + ": " + expected[i].text);
      const testctl::Window &w = shown[i];
      const Expected &e = expected[i];
      EXPECT_EQ(w.kind, e.kind);
      EXPECT_EQ(w.unicode, codePage != 932);
      EXPECT_EQ(w.shownCaption, Utf16(e.caption.c_str()));
      EXPECT_EQ(w.shownText, Utf16(e.text.c_str()));
      if (codePage == 932) {
        EXPECT_EQ(w.caption, Cp932(e.caption.c_str()));
        EXPECT_EQ(w.text, Cp932(e.text.c_str()));
      }
      EXPECT_EQ(w.owner != nullptr, e.ownedByBrowser);
      if (e.kind == "Dialog") {
        std::u16string lead = Utf16(u8"下記のインストール先に更新処理を行います。");
        EXPECT_EQ(w.shownGroup, lead);
        EXPECT_EQ(w.shownControls, (std::vector<std::u16string>{Utf16(u8"実行"), Utf16(u8"終了"),
                                                                Utf16(e.text.c_str()), lead}));
      }
    }
  }

  // Only the variant of each call that the system's code page asks for.
  void ExpectOneVariant(unsigned codePage) {
    const char *ansi[] = {"MessageBoxA",     "DialogBoxParamA", "SHBrowseForFolderA", "SetDlgItemTextA",
                          "CreateWindowExA", "RegisterClassA",  "SetWindowTextA"};
    const char *unicode[] = {"MessageBoxW",     "DialogBoxParamW", "SHBrowseForFolderW", "SetDlgItemTextW",
                             "CreateWindowExW", "RegisterClassW",  "SetWindowTextW"};
    for (const char *name : codePage == 932 ? unicode : ansi)
      EXPECT_TRUE(testctl::CallsNamed(name).empty()) << name;
  }

  std::string folder;      // the install folder, in the system's code page
  std::string folderUtf8;  // the same in UTF-8
};

TEST_F(ScreenTextTest, EveryWindowShowsTheSameTextsOnEverySystem) {
  struct Road {
    const char *what;
    std::function<void(ScreenTextTest &)> play;
    std::function<std::vector<Expected>(const ScreenTextTest &)> windows;
  };
  const Road roads[] = {
      {"a pending update run to the done message",
       [](ScreenTextTest &t) {
         t.WriteInstalledSettingsFor(t.folder);
         testctl::Answer(IDYES);
         testctl::Answer(IDOK);
         EXPECT_EQ(t.Run(), 1);
         // The folder named in the system's code page is updated and recorded.
         EXPECT_EQ(ReadBytes(t.folder + "/patch.pac"), "new, longer patch.pac");
         EXPECT_EQ(ReadBytes(t.folder + "/data.pac"), "new, longer data.pac");
         EXPECT_EQ(ReadBytes(t.folder + "/Setup.dat"), "F lumireth.exe;\r\nF patch.pac;\r\nF data.pac;\r\n");
         EXPECT_EQ(FolderEntries(t.folder),
                   (std::vector<std::string>{"Setup.dat", "data.pac", "lumireth.exe", "patch.pac"}));
       },
       [](const ScreenTextTest &t) {
         return std::vector<Expected>{Box(kSaveData), {"Dialog", u8"更新処理", t.folderUtf8}, Box(kDone)};
       }},
      {"an applied update: the overwrite question",
       [](ScreenTextTest &t) {
         t.WriteInstalledSettingsFor(t.folder);
         for (const char *name : {"patch.pac", "data.pac"})
           WriteBytes(t.folder + "/" + name, ReadBytes(t.UpdatePath(name)));
         testctl::Answer(IDYES);
         testctl::Answer(IDNO);
         EXPECT_EQ(t.Run(), 1);
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(kSaveData),
                                      Box(u8"既に更新処理が行われています。\r\n上書き処理を行いますか？")};
       }},
      {"the folder browser: another folder typed, then a name that names none",
       [](ScreenTextTest &t) {
         MakeFolder(t.root / "other");
         testctl::Answer(IDYES);
         testctl::BrowserSelect(t.folder);
         testctl::BrowserType(t.root / "other");
         testctl::BrowserOk();
         testctl::BrowserSubmit(t.folder + "2");
         testctl::BrowserCancel();
         EXPECT_EQ(t.Run(), 1);
       },
       [](const ScreenTextTest &t) {
         const char *prompt = u8"ミルフェネアのフォルダーを選択して下さい。";
         Expected invalid = Box(t.folderUtf8 + "2", u8"無効なフォルダー名が入力されました");
         invalid.ownedByBrowser = true;
         return std::vector<Expected>{Box(kSaveData),
                                      {"Browser", prompt, ""},
                                      Box(u8"ゲームフォルダーではありません。"),
                                      {"Browser", prompt, ""},
                                      invalid};
       }},
      {"no application-data folder",
       [](ScreenTextTest &t) {
         unsetenv("APPDATA");
         EXPECT_EQ(t.Run(), -1);
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"AppDataフォルダが見つかりませんでした")};
       }},
      {"an update file missing",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         remove(t.UpdatePath("data.pac").c_str());
         ApplyUpdate();
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"コピー元のファイルが見つかりません。")};
       }},
      {"no free-space figure",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("GetDiskFreeSpaceExA");
         ApplyUpdate();
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"ディスクの空き容量が取得できません。")};
       }},
      {"not enough free space",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::SetFreeSpace(kMargin);
         ApplyUpdate();
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"ディスクの空き容量が不足しています。")};
       }},
      {"an update file that cannot be opened for its copy",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("CreateFileA", "update\\data.pac", 2);  // the check's open, then the copy's
         ApplyUpdate();
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"ファイルの読み込みに失敗"), Box(kCopyFailed)};
       }},
      {"a game copy that cannot be written",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         SetReadOnly(t.folder + "/data.pac", true);
         ApplyUpdate();
         SetReadOnly(t.folder + "/data.pac", false);
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"ファイル作成失敗"), Box(kCopyFailed)};
       }},
      {"a read that fails",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("ReadFile", "data.pac");
         ApplyUpdate();
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"ファイル読み込み失敗"), Box(kCopyFailed)};
       }},
      {"a write that fails",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("WriteFile", "~ata.pac");
         ApplyUpdate();
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{Box(u8"ファイル書き込み失敗"), Box(kCopyFailed)};
       }},
      {"a record that cannot be written",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         SetReadOnly(t.folder + "/Setup.dat", true);
         ApplyUpdate();
         SetReadOnly(t.folder + "/Setup.dat", false);
       },
       [](const ScreenTextTest &t) {
         // The record's own message has its path for a caption, as the
         // system named it.
         return std::vector<Expected>{Box(u8"ファイル作成失敗", t.folderUtf8 + "\\Setup.dat"),
                                      Box(u8"インストール情報の更新に失敗しました。")};
       }},
      {"a large update: the progress window",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         MakeSparseFile(t.UpdatePath("patch.pac"), kProgressThreshold);
         ApplyUpdate();
         EXPECT_EQ(ReadBytes(t.folder + "/data.pac"), "new, longer data.pac");
       },
       [](const ScreenTextTest &) {
         return std::vector<Expected>{
             {"Window", kCaption, u8"更新ファイルをコピーしています…\npatch.pac (1/2)\n0.0 MB / 128.0 MB"}, Box(kDone)};
       }},
  };
  for (const System &system : kSystems) {
    for (const Road &road : roads) {
      SCOPED_TRACE(std::string(road.what) + ", code page " + std::to_string(system.codePage));
      Start(system);
      road.play(*this);
      ExpectWindows(system.codePage, road.windows(*this));
      ExpectOneVariant(system.codePage);
      EXPECT_TRUE(testctl::ScriptErrors().empty());
      EXPECT_EQ(testctl::OpenHandles(), 0);
    }
  }
}

// A byte sequence that has no character in its code page is shown as the
// replacement character, one byte at a time, and the rest of the text still
// shows: here folders named with bytes that UTF-8 does not take, on a
// system whose code page is UTF-8. Beside a bad byte, a character of three
// bytes (表) and one of two (é) are each found whole.
TEST_F(ScreenTextTest, BytesWithoutACharacterShowAsTheReplacementCharacter) {
  struct Case {
    const char *name;   // the folder's name, as bytes
    const char *shown;  // as the screen shows it, in UTF-8
  } cases[] = {
      // A two-byte character of code page 932 (0x83 0x51), then 0xFF.
      {"a\x83\x51\xff\x62", u8"a\uFFFDQ\uFFFDb"},
      // 0xFF, then 表 (E8 A1 A8) and é (C3 A9) in UTF-8.
      {"a\xff\xe8\xa1\xa8\xc3\xa9\x62", u8"a\uFFFD表éb"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    SetUp();
    testctl::SetCodePage(65001);
    folder = root.Path() + "/" + c.name;
    MakeFolder(folder);
    WriteBytes(folder + "/Setup.dat", "");
    SetReadOnly(folder + "/Setup.dat", true);
    WriteUpdateFile("patch.pac", "new");
    WriteUpdateFile("data.pac", "new");
    testctl::SetFreeSpace(1ull << 40);
    PrepareRun();
    ApplyUpdate();
    SetReadOnly(folder + "/Setup.dat", false);
    ASSERT_GE(testctl::Transcript().size(), 1u);
    const testctl::Window &box = testctl::Transcript()[0];
    EXPECT_TRUE(box.unicode);
    EXPECT_EQ(box.shownText, Utf16(u8"ファイル作成失敗"));
    EXPECT_EQ(box.shownCaption, Utf16((root.Path() + "/" + c.shown + "\\Setup.dat").c_str()));
  }
}

}  // namespace
