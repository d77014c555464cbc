// Every window of a run, on a system of each ANSI code page: on 932 the
// ANSI calls with the program's bytes as they are; on 1252, 936, 949 and
// 65001 the Unicode calls, showing the same Japanese texts. A profile with
// English shows its windows in English, through the Unicode calls, to a
// player whose display language is not Japanese, or who asks for it on the
// command line. What the screen shows is compared with iconv's UTF-16 of
// the expected text, never with the program's own literal. The install
// folder has a name in the system's code page that is not ASCII, and is
// shown and updated right.
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/language.h"
#include "frontend/product_profile.h"
#include "shared/updater_state.h"
#include "support/test_profile.h"
#include "support/updater_fixture.h"
#include "update/apply_update.h"

namespace {

const uint64_t kMargin = 100000000;
const uint64_t kProgressThreshold = 134217728;

// The texts a player must see, in UTF-8, in each language.
struct Words {
  const char *caption, *saveData, *overwrite, *prompt, *done, *dialogTitle, *lead, *run, *cancel;
  const char *invalidName, *notGameFolder, *noAppData, *sourceMissing, *noSpaceFigure, *notEnoughSpace;
  const char *sourceNotOpened, *targetNotCreated, *readFailed, *writeFailed, *copyFailed, *recordNotWritten,
      *recordFailed, *copying, *amount;
};

const Words kJapanese = {
    u8"ミルフェネア 更新プログラム",
    u8"この更新プログラムを実行すると、セーブデータは使用できなくなります。\nよろしいですか？",
    u8"既に更新処理が行われています。\r\n上書き処理を行いますか？",
    u8"ミルフェネアのフォルダーを選択して下さい。",
    u8"更新処理が終了しました。",
    u8"更新処理",
    u8"下記のインストール先に更新処理を行います。",
    u8"実行",
    u8"終了",
    u8"無効なフォルダー名が入力されました",
    u8"ゲームフォルダーではありません。",
    u8"AppDataフォルダが見つかりませんでした",
    u8"コピー元のファイルが見つかりません。",
    u8"ディスクの空き容量が取得できません。",
    u8"ディスクの空き容量が不足しています。",
    u8"ファイルの読み込みに失敗",
    u8"ファイル作成失敗",
    u8"ファイル読み込み失敗",
    u8"ファイル書き込み失敗",
    u8"アップデートファイルのコピーに失敗しました。",
    u8"ファイル作成失敗",
    u8"インストール情報の更新に失敗しました。",
    u8"更新ファイルをコピーしています…",
    "0.0 MB / 128.0 MB",
};

const Words kEnglish = {
    "Milfenea Updater",
    "Your save data will no longer work after this update.\nDo you want to continue?",
    "This update has already been applied.\r\nApply it again?",
    "Choose the folder where Milfenea is installed.",
    "The update is complete.",
    "Milfenea Update",
    "The update will be applied to the folder below.",
    "Update",
    "Cancel",
    "Invalid folder name",
    "This folder does not contain lumireth.exe, so it is not the game's folder.\n"
    "Choose the folder where the game is installed.",
    "Your AppData folder could not be found.\nRun the update from your own Windows user account.",
    "An update file is missing.\nPut all the update files in the same folder as this program, then run it "
    "again.",
    "The free space on the game's drive could not be checked.\nMake sure the drive is connected, then run "
    "the "
    "update again.",
    "There is not enough free space on the game's drive.\nFree up some space, then run the update again.",
    "An update file could not be opened.\nPut all the update files in the same folder as this program, then "
    "run "
    "it again.",
    "A file in the game's folder could not be replaced.\nClose the game and any program that uses its files, "
    "then run the update again.",
    "An update file could not be read.\nCopy the update files again, then run the update again.",
    "A file could not be written to the game's drive.\nMake sure the drive has enough free space (a FAT32 "
    "drive "
    "cannot hold files of 4 GB or more), then run the update again.",
    "The update was not completed.\nRun it again to finish it.",
    "This file could not be written.\nClose the game and any program that uses its files, then run the "
    "update "
    "again.",
    "The game's install record (Setup.dat) could not be updated.\nRun the update again to finish it.",
    u8"Copying the update files…",
    "0.0 MB of 128.0 MB",
};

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

// Who plays: the profile, the display language and the command line, and
// the language the windows must then show.
struct Player {
  const char *what;
  const ProductProfile *profile;
  LANGID displayLanguage;
  const char *commandLine;
  const Words *words;
};

// The roads below play on the fixture from outside its class.

class ScreenTextTest : public UpdaterTest {
 public:
  using UpdaterTest::root;
  using UpdaterTest::SettingsPath;
  using UpdaterTest::UpdatePath;

  int Run() {
    std::string line = player->commandLine;
    return WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, &line[0], 10);
  }

  // The update run alone, in the language a run would choose.
  void RunUpdate() {
    UseLanguage(ChooseLanguage(player->commandLine));
    ApplyUpdate();
  }

  const Words &W() const { return *player->words; }
  Expected Box(const std::string &text) const { return {"MessageBox", W().caption, text}; }
  Expected Box(const std::string &text, const std::string &caption) const {
    return {"MessageBox", caption, text};
  }

  // Starts afresh on a system of the given code page, with the game laid
  // out in a folder named in that code page.
  void Start(const System &system, const Player &who) {
    SetUp();
    player = &who;
    UseProfile(who.profile);
    testctl::SetDisplayLanguage(who.displayLanguage);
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

  // Every window shown, in order, against what it must show: through the
  // ANSI calls only in Japanese on code page 932.
  void ExpectWindows(unsigned codePage, const std::vector<Expected> &expected) {
    const bool ansi = codePage == 932 && player->words == &kJapanese;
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
      EXPECT_EQ(w.unicode, !ansi);
      EXPECT_EQ(w.shownCaption, Utf16(e.caption.c_str()));
      EXPECT_EQ(w.shownText, Utf16(e.text.c_str()));
      if (ansi) {
        EXPECT_EQ(w.caption, Cp932(e.caption.c_str()));
        EXPECT_EQ(w.text, Cp932(e.text.c_str()));
      }
      EXPECT_EQ(w.owner != nullptr, e.ownedByBrowser);
      if (e.kind == "Dialog") {
        std::u16string lead = Utf16(W().lead);
        EXPECT_EQ(w.shownGroup, lead);
        EXPECT_EQ(w.shownControls, (std::vector<std::u16string>{Utf16(W().run), Utf16(W().cancel),
                                                                Utf16(e.text.c_str()), lead}));
      }
    }
  }

  // Only the variant of each call that the system's code page and the
  // language ask for.
  void ExpectOneVariant(unsigned codePage) {
    bool ansiOnly = codePage == 932 && player->words == &kJapanese;
    const char *ansi[] = {"MessageBoxA",     "DialogBoxParamA", "SHBrowseForFolderA", "SetDlgItemTextA",
                          "CreateWindowExA", "RegisterClassA",  "SetWindowTextA"};
    const char *unicode[] = {"MessageBoxW",     "DialogBoxParamW", "SHBrowseForFolderW", "SetDlgItemTextW",
                             "CreateWindowExW", "RegisterClassW",  "SetWindowTextW"};
    for (const char *name : ansiOnly ? unicode : ansi) EXPECT_TRUE(testctl::CallsNamed(name).empty()) << name;
  }

  std::string folder;      // the install folder, in the system's code page
  std::string folderUtf8;  // the same in UTF-8
  const Player *player = nullptr;
};

const Player kPlayers[] = {
    // A profile in Japanese alone is shown in Japanese to everyone.
    {"a Japanese profile, a Japanese Windows", &TestProfile, 0x0411, "", &kJapanese},
    {"a Japanese profile, an English Windows", &TestProfile, 0x0409, "/lang=en", &kJapanese},
    // A profile with English: Japanese to a Japanese Windows, English to
    // every other, and what the command line asks, whatever the Windows.
    {"an English profile, a Japanese Windows", &TestProfileWithEnglish, 0x0411, "", &kJapanese},
    {"an English profile, an English Windows", &TestProfileWithEnglish, 0x0409, "", &kEnglish},
    {"an English profile, a Chinese Windows", &TestProfileWithEnglish, 0x0804, "", &kEnglish},
    {"an English profile, a Korean Windows", &TestProfileWithEnglish, 0x0412, "", &kEnglish},
    {"an English profile, /lang=en on a Japanese Windows", &TestProfileWithEnglish, 0x0411, "/lang=en",
     &kEnglish},
    {"an English profile, /LANG=ja on an English Windows", &TestProfileWithEnglish, 0x0409, "x /LANG=ja",
     &kJapanese},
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
         return std::vector<Expected>{
             t.Box(t.W().saveData), {"Dialog", t.W().dialogTitle, t.folderUtf8}, t.Box(t.W().done)};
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
       [](const ScreenTextTest &t) {
         return std::vector<Expected>{t.Box(t.W().saveData), t.Box(t.W().overwrite)};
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
         const char *prompt = t.W().prompt;
         Expected invalid = t.Box(t.folderUtf8 + "2", t.W().invalidName);
         invalid.ownedByBrowser = true;
         return std::vector<Expected>{t.Box(t.W().saveData),
                                      {"Browser", prompt, ""},
                                      t.Box(t.W().notGameFolder),
                                      {"Browser", prompt, ""},
                                      invalid};
       }},
      {"no application-data folder",
       [](ScreenTextTest &t) {
         unsetenv("APPDATA");
         EXPECT_EQ(t.Run(), -1);
       },
       [](const ScreenTextTest &t) { return std::vector<Expected>{t.Box(t.W().noAppData)}; }},
      {"an update file missing",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         remove(t.UpdatePath("data.pac").c_str());
         t.RunUpdate();
       },
       [](const ScreenTextTest &t) { return std::vector<Expected>{t.Box(t.W().sourceMissing)}; }},
      {"no free-space figure",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("GetDiskFreeSpaceExA");
         t.RunUpdate();
       },
       [](const ScreenTextTest &t) { return std::vector<Expected>{t.Box(t.W().noSpaceFigure)}; }},
      {"not enough free space",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::SetFreeSpace(kMargin);
         t.RunUpdate();
       },
       [](const ScreenTextTest &t) { return std::vector<Expected>{t.Box(t.W().notEnoughSpace)}; }},
      {"an update file that cannot be opened for its copy",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("CreateFileA", "update\\data.pac", 2);  // the check's open, then the copy's
         t.RunUpdate();
       },
       [](const ScreenTextTest &t) {
         return std::vector<Expected>{t.Box(t.W().sourceNotOpened), t.Box(t.W().copyFailed)};
       }},
      {"a game copy that cannot be written",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         SetReadOnly(t.folder + "/data.pac", true);
         t.RunUpdate();
         SetReadOnly(t.folder + "/data.pac", false);
       },
       [](const ScreenTextTest &t) {
         return std::vector<Expected>{t.Box(t.W().targetNotCreated), t.Box(t.W().copyFailed)};
       }},
      {"a read that fails",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("ReadFile", "data.pac");
         t.RunUpdate();
       },
       [](const ScreenTextTest &t) {
         return std::vector<Expected>{t.Box(t.W().readFailed), t.Box(t.W().copyFailed)};
       }},
      {"a write that fails",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         testctl::Fail("WriteFile", "~ata.pac");
         t.RunUpdate();
       },
       [](const ScreenTextTest &t) {
         return std::vector<Expected>{t.Box(t.W().writeFailed), t.Box(t.W().copyFailed)};
       }},
      {"a record that cannot be written",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         SetReadOnly(t.folder + "/Setup.dat", true);
         t.RunUpdate();
         SetReadOnly(t.folder + "/Setup.dat", false);
       },
       [](const ScreenTextTest &t) {
         // The record's own message has its path for a caption, as the
         // system named it.
         return std::vector<Expected>{t.Box(t.W().recordNotWritten, t.folderUtf8 + "\\Setup.dat"),
                                      t.Box(t.W().recordFailed)};
       }},
      {"a large update: the progress window",
       [](ScreenTextTest &t) {
         t.PrepareRun();
         MakeSparseFile(t.UpdatePath("patch.pac"), kProgressThreshold);
         t.RunUpdate();
         EXPECT_EQ(ReadBytes(t.folder + "/data.pac"), "new, longer data.pac");
       },
       [](const ScreenTextTest &t) {
         return std::vector<Expected>{
             {"Window", t.W().caption, std::string(t.W().copying) + "\npatch.pac (1/2)\n" + t.W().amount},
             t.Box(t.W().done)};
       }},
  };
  for (const Player &who : kPlayers) {
    for (const System &system : kSystems) {
      for (const Road &road : roads) {
        SCOPED_TRACE(std::string(road.what) + ", code page " + std::to_string(system.codePage) + ", " +
                     who.what);
        Start(system, who);
        road.play(*this);
        ExpectWindows(system.codePage, road.windows(*this));
        ExpectOneVariant(system.codePage);
        EXPECT_TRUE(testctl::ScriptErrors().empty());
        EXPECT_EQ(testctl::OpenHandles(), 0);
      }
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

namespace {

// The command line's word for the language, for a profile with English on
// a Japanese Windows: bare or quoted, in any case, alone or among others;
// anything else is no word for it, and the display language decides.
TEST(LanguageTest, TheCommandLineAsksForALanguageByAWordOfItsOwn) {
  struct Case {
    const char *commandLine;
    Language chosen;
  } cases[] = {
      {"", Language::Japanese},
      {"/lang=en", Language::English},
      {"/LANG=EN", Language::English},
      {"\"/lang=en\"", Language::English},
      {"-x /lang=en -y", Language::English},
      {"/lang=en /lang=ja", Language::Japanese},
      {"/lang=english", Language::Japanese},
      {"/lang=e", Language::Japanese},
      {"/lang=", Language::Japanese},
      {"x/lang=en", Language::Japanese},
      {"\"/lang=en", Language::English},  // an open quote runs to the end, as Windows reads it
  };
  testctl::Reset();
  UseProfile(&TestProfileWithEnglish);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(ChooseLanguage(c.commandLine), c.chosen);
  }
  // A profile in Japanese alone is shown in Japanese, whatever is asked.
  UseProfile(&TestProfile);
  EXPECT_EQ(ChooseLanguage("/lang=en"), Language::Japanese);
  UseProfile(nullptr);
}

}  // namespace
