// The product profile: every text and name that belongs to the one game
// this updater is built for. Nothing else in the program spells them.
#pragma once

#include "shared/screen_text.h"
#include "shared/sha256.h"

// What the build took of one update file as the players get it: its size
// and its SHA-256 digest.
struct UpdateFileDigest {
  unsigned long long Size;
  Sha256Digest Sha256;
};

// The English of the profile's texts, for a profile that asks for English
// (LANGUAGES=ja en).
struct ProfileEnglish {
  const char16_t *Caption;
  const char16_t *BrowsePrompt;
  const char16_t *DialogTitle;
  const char16_t *DialogLeadText;
  const char16_t *DoneMessage;
  const char16_t *OverwriteQuestion;
  const char16_t *SaveDataQuestion;
};

struct ProductProfile {
  const char *Caption;             // caption of the updater's message boxes
  const char *BrowsePrompt;        // title text of the folder browser
  const char *const *UpdateFiles;  // bare file names, ended by an empty name
  const char *MakerFolder;         // the maker's folder under application data
  const char *GameName;            // base name of the game executable and settings file
  const char *DialogTitle;         // title of the confirmation dialog
  const char *DoneMessage;         // the update run's last message
  const char *OverwriteQuestion;   // asked when the update is already in place
  const char *DialogLeadText;      // caption of the dialog's group box
  const char *SaveDataQuestion;    // asked first, before anything is looked at
  // One for each update file, in the list's order; null when the build was
  // given no update files to take them from, and nothing is checked.
  const UpdateFileDigest *UpdateDigests;
  // Null for a profile in Japanese alone, whose texts are never English.
  const ProfileEnglish *English;
};

// The game's profile, built into the program.
extern const ProductProfile GameProfile;

// The profile a run uses: the game's, unless a test points it at another.
const ProductProfile &Profile();
void UseProfile(const ProductProfile *profile);

// The version of this update, as the file's properties give it (1.0.1.0).
const char *ProgramVersion();

// The profile's texts as the screen's door takes them: the Japanese, with
// the English when the profile has it.
OwnText CaptionText();
OwnText BrowsePromptText();
OwnText DialogTitleText();
OwnText DialogLeadText();
OwnText DoneMessageText();
OwnText OverwriteQuestionText();
OwnText SaveDataQuestionText();
