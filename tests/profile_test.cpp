// The game's texts reach Windows as code page 932 bytes: each entry of the
// profile the program was built with is read from the profile's own text
// (UTF-8) and checked against iconv's conversion of it, and the update
// files come in the profile's order, then the end marker.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "frontend/product_profile.h"
#include "support/scratch.h"

namespace {

// The build's copy of the profile: NAME=text lines, UTF-8, with \r, \n and
// \\ written as escapes; UPDATE_FILE repeated once per file.
struct ProfileSource {
  std::map<std::string, std::string> texts;
  std::vector<std::string> updateFiles;
};

std::string Unescape(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

ProfileSource ReadProfile(const char *path) {
  ProfileSource source;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "no profile at " << path;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), text = Unescape(line.substr(equals + 1));
    if (key == "UPDATE_FILE") {
      source.updateFiles.push_back(text);
    } else {
      source.texts[key] = text;
    }
  }
  return source;
}

}  // namespace

TEST(ProductProfile, TextsAreTheProfilesTextsInCp932) {
  const ProfileSource source = ReadProfile(BUILD_PROFILE);
  const ProductProfile &p = GameProfile;
  struct Case {
    const char *key;
    const char *actual;
  } cases[] = {
      {"CAPTION", p.Caption},
      {"BROWSE_PROMPT", p.BrowsePrompt},
      {"MAKER_FOLDER", p.MakerFolder},
      {"GAME_NAME", p.GameName},
      {"DIALOG_TITLE", p.DialogTitle},
      {"DONE_MESSAGE", p.DoneMessage},
      {"OVERWRITE_QUESTION", p.OverwriteQuestion},
      {"DIALOG_LEAD_TEXT", p.DialogLeadText},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(source.texts.count(c.key), 1u);
    EXPECT_FALSE(source.texts.at(c.key).empty());
    EXPECT_EQ(std::string(c.actual), Cp932(source.texts.at(c.key).c_str()));
  }
}

// A profile may leave the save-data question out; the program then asks the
// question every update asked before, byte for byte.
TEST(ProductProfile, SaveDataQuestionIsTheProfilesElseTheDefault) {
  const ProfileSource source = ReadProfile(BUILD_PROFILE);
  const auto given = source.texts.find("SAVE_DATA_QUESTION");
  const std::string expected =
      given != source.texts.end()
          ? given->second
          : u8"この更新プログラムを実行すると、セーブデータは使用できなくなります。\nよろしいですか？";
  EXPECT_EQ(std::string(GameProfile.SaveDataQuestion), Cp932(expected.c_str()));
}

TEST(ProductProfile, UpdateFilesInTheProfilesOrderThenEndMarker) {
  const ProfileSource source = ReadProfile(BUILD_PROFILE);
  std::vector<std::string> names, expected;
  const char *const *name = GameProfile.UpdateFiles;
  for (; **name; ++name) names.push_back(*name);
  for (const std::string &file : source.updateFiles) expected.push_back(Cp932(file.c_str()));
  EXPECT_EQ(names, expected);
  EXPECT_STREQ(*name, "");
}

TEST(ProductProfile, TestsCanSwapTheProfile) {
  ProductProfile other = GameProfile;
  other.GameName = "other";
  UseProfile(&other);
  EXPECT_STREQ(Profile().GameName, "other");
  UseProfile(nullptr);
  EXPECT_EQ(&Profile(), &GameProfile);
}
