/*
 * Defines the profile the suites run the program with: Japanese texts, two update files and no
 * digests. TestProfileWithEnglish is a copy of it that differs only in pointing at English texts.
 */
#include "test_profile.h"

namespace {

const char *const kUpdateFiles[] = {"patch.pac", "data.pac", ""};

}  // namespace

const ProductProfile TestProfile = {
    "ミルフェネア 更新プログラム",
    "ミルフェネアのフォルダーを選択して下さい。",
    kUpdateFiles,
    "BELVORANT",
    "lumireth",
    "更新処理",
    "更新処理が終了しました。",
    "既に更新処理が行われています。\r\n上書き処理を行いますか？",
    "下記のインストール先に更新処理を行います。",
    "この更新プログラムを実行すると、セーブデータは使用できなくなります。\nよろしいですか？",
    nullptr,  // no digests: the update files are not checked
    nullptr,  // Japanese alone
};

namespace {

const ProfileEnglish kEnglish = {
    u"Milfenea Updater",
    u"Choose the folder where Milfenea is installed.",
    u"Milfenea Update",
    u"The update will be applied to the folder below.",
    u"The update is complete.",
    u"This update has already been applied.\r\nApply it again?",
    u"Your save data will no longer work after this update.\nDo you want to continue?",
};

// Copies TestProfile, so every field but English stays identical between the two profiles.
ProductProfile WithEnglish() {
  ProductProfile profile = TestProfile;
  profile.English = &kEnglish;
  return profile;
}

}  // namespace

// Defined after TestProfile in the same file, so the copy is made from an already initialized
// profile.
const ProductProfile TestProfileWithEnglish = WithEnglish();
