// The program's own texts, each in Japanese and English: its messages and
// the words of its windows. The Japanese are those the program has always
// shown, byte for byte; the English are shown instead where a profile with
// English meets a player whose Windows is in another language, and say,
// where the Japanese do not, what the player can do next. The profile's
// own texts (caption, questions, done message, dialog) are the profile's.
#pragma once

#include "shared/screen_text.h"

// The update run's end, after a narrower message.
extern const OwnText kNoAppDataFolder;
extern const OwnText kNotTheGameFolder;  // names the game executable in English
extern const OwnText kInvalidFolderName;
extern const OwnText kSourceMissing;
extern const OwnText kNoFreeSpaceFigure;
extern const OwnText kNotEnoughSpace;
extern const OwnText kSourceNotOpened;
extern const OwnText kTargetNotCreated;
extern const OwnText kReadFailed;
extern const OwnText kWriteFailed;
extern const OwnText kCopyFailed;
extern const OwnText kRecordFailed;
extern const OwnText kRecordNotWritten;  // the record's own, its path for a caption
extern const OwnText kDamaged;           // names the update file: one "%s"

// The words of the windows.
extern const OwnText kRunButton;  // the dialog's buttons: English only, the template has the Japanese
extern const OwnText kCancelButton;
extern const OwnText kCheckingStage;  // the progress window's stages
extern const OwnText kCopyingStage;   // also the reason Windows shows while it may not shut down

// A text with one "%s" filled in by an ASCII name (an update file's, the
// game executable's), in both languages. A language whose text has no
// "%s" keeps it as it is.
class FilledText {
 public:
  FilledText(const OwnText &pattern, const char *name);
  FilledText(const FilledText &) = delete;
  FilledText &operator=(const FilledText &) = delete;
  OwnText Get() const { return {hasJapanese_ ? japanese_ : nullptr, hasEnglish_ ? english_ : nullptr}; }

 private:
  bool hasJapanese_;
  bool hasEnglish_;
  char japanese_[1024];
  char16_t english_[1024];
};
