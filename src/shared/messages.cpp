/*
 * Holds each of the program's texts as a pair: Japanese bytes, shown in code page 932 by the
 * screen-text layer, and a UTF-16 English text. A null member means that language has no text of
 * its own. FilledText makes a filled copy of one such pair in fixed buffers, replacing the first
 * "%s" of each language with an ASCII name. Its Get hands back a pair of the same shape, so the
 * copy can be shown as any other text while the FilledText lives.
 */
#include "messages.h"

const OwnText kNoAppDataFolder = {
    "AppDataフォルダが見つかりませんでした",
    u"Your AppData folder could not be found.\nRun the update from your own Windows user account."};
// Only the English has a "%s". FilledText copies the Japanese unchanged, so the Japanese never
// names the executable.
const OwnText kNotTheGameFolder = {"ゲームフォルダーではありません。",
                                   u"This folder does not contain %s, so it is not the game's folder.\n"
                                   u"Choose the folder where the game is installed."};
const OwnText kInvalidFolderName = {"無効なフォルダー名が入力されました", u"Invalid folder name"};
const OwnText kSourceMissing = {
    "コピー元のファイルが見つかりません。",
    u"An update file is missing.\nPut all the update files in the same folder as this program, then run it "
    u"again."};
const OwnText kNoFreeSpaceFigure = {"ディスクの空き容量が取得できません。",
                                    u"The free space on the game's drive could not be checked.\n"
                                    u"Make sure the drive is connected, then run the update again."};
const OwnText kNotEnoughSpace = {
    "ディスクの空き容量が不足しています。",
    u"There is not enough free space on the game's drive.\nFree up some space, then run the update again."};
const OwnText kSourceNotOpened = {
    "ファイルの読み込みに失敗",
    u"An update file could not be opened.\nPut all the update files in the same folder as this program, then "
    u"run it again."};
const OwnText kTargetNotCreated = {"ファイル作成失敗",
                                   u"A file in the game's folder could not be replaced.\n"
                                   u"Close the game and any program that uses its files, then run the update "
                                   u"again."};
const OwnText kReadFailed = {
    "ファイル読み込み失敗",
    u"An update file could not be read.\nCopy the update files again, then run the update again."};
const OwnText kWriteFailed = {
    "ファイル書き込み失敗",
    u"A file could not be written to the game's drive.\nMake sure the drive has enough free space (a FAT32 "
    u"drive cannot hold files of 4 GB or more), then run the update again."};
const OwnText kCopyFailed = {"アップデートファイルのコピーに失敗しました。",
                             u"The update was not completed.\nRun it again to finish it."};
const OwnText kRecordFailed = {
    "インストール情報の更新に失敗しました。",
    u"The game's install record (Setup.dat) could not be updated.\nRun the update again to finish it."};
const OwnText kRecordNotWritten = {
    "ファイル作成失敗",
    u"This file could not be written.\nClose the game and any program that uses its files, then run the "
    u"update again."};
const OwnText kDamaged = {
    "更新ファイル「%s」が壊れているか、別の更新のファイルです。\r\n"
    "配布されたファイルをすべてもう一度ダウンロードし、この更新プログラムと同じフォルダーに置いてから"
    "実行してください。",
    u"The update file \"%s\" is damaged or belongs to another update.\r\n"
    u"Download all the update files again, put them in the same folder as this program, then run it again."};

// A null Japanese makes ScreenText::Own return a text with no bytes when Japanese is shown.
const OwnText kRunButton = {nullptr, u"Update"};
const OwnText kCancelButton = {nullptr, u"Cancel"};
const OwnText kCheckingStage = {"更新ファイルを確認しています…", u"Checking the update files…"};
const OwnText kCopyingStage = {"更新ファイルをコピーしています…", u"Copying the update files…"};

namespace {

// The pattern with its first "%s" replaced by the name, cut to the room.
template <typename Char>
void Fill(Char *out, size_t room, const Char *pattern, const char *name) {
  size_t used = 0;
  bool filled = false;
  // The test used + 1 < room keeps one unit for the NUL. With room 4, pattern "a%sb" and name
  // "xy", the copy stops at "axy" and the "b" is dropped.
  for (const Char *at = pattern; *at && used + 1 < room; ++at) {
    // Only the first "%s" is filled; a later one is copied as its two characters. A '%' at the
    // pattern's end reads only its NUL.
    if (!filled && at[0] == '%' && at[1] == 's') {
      for (const char *c = name; *c && used + 1 < room; ++c) out[used++] = static_cast<Char>(*c);
      filled = true;
      // Steps onto the 's', and the loop's own step then passes it, so the "%s" is consumed as a
      // whole.
      ++at;
    } else {
      out[used++] = *at;
    }
  }
  out[used] = 0;
}

}  // namespace

FilledText::FilledText(const OwnText &pattern, const char *name)
    : hasJapanese_(pattern.japanese != nullptr), hasEnglish_(pattern.english != nullptr) {
  // Both start empty, so a language the pattern lacks still holds a terminated text, though Get
  // hands back null for it.
  japanese_[0] = '\0';
  english_[0] = 0;
  if (pattern.japanese) Fill(japanese_, sizeof japanese_, pattern.japanese, name);
  if (pattern.english) Fill(english_, sizeof english_ / sizeof english_[0], pattern.english, name);
}
