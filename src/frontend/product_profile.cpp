// The game's texts. They come from the product profile (profile/ in the
// source tree), which the build turns into product_profile_texts.h; the
// compiler stores every narrow literal in code page 932, which is what
// Windows shows. The update files' digests come from update_digests.h,
// which the build makes from the update folder it was given, if any.
#include "product_profile.h"

#include "product_profile_texts.h"
#include "update_digests.h"

namespace {

const char *const kUpdateFiles[] = {PROFILE_UPDATE_FILES ""};

#if PROFILE_HAS_ENGLISH
const ProfileEnglish kEnglish = {
    PROFILE_CAPTION_EN,
    PROFILE_BROWSE_PROMPT_EN,
    PROFILE_DIALOG_TITLE_EN,
    PROFILE_DIALOG_LEAD_TEXT_EN,
    PROFILE_DONE_MESSAGE_EN,
    PROFILE_OVERWRITE_QUESTION_EN,
    PROFILE_SAVE_DATA_QUESTION_EN,
};
const ProfileEnglish *const kProfileEnglish = &kEnglish;
#else
const ProfileEnglish *const kProfileEnglish = nullptr;
#endif

#if UPDATE_DIGESTS_TAKEN
const UpdateFileDigest kUpdateDigests[] = {UPDATE_DIGESTS};
const UpdateFileDigest *const kDigests = kUpdateDigests;
#else
const UpdateFileDigest *const kDigests = nullptr;
#endif

const ProductProfile *current = &GameProfile;

}  // namespace

const ProductProfile GameProfile = {
    PROFILE_CAPTION,
    PROFILE_BROWSE_PROMPT,
    kUpdateFiles,
    PROFILE_MAKER_FOLDER,
    PROFILE_GAME_NAME,
    PROFILE_DIALOG_TITLE,
    PROFILE_DONE_MESSAGE,
    PROFILE_OVERWRITE_QUESTION,
    PROFILE_DIALOG_LEAD_TEXT,
    PROFILE_SAVE_DATA_QUESTION,
    kDigests,
    kProfileEnglish,
};

const char *ProgramVersion() {
  return PROFILE_VERSION;
}

const ProductProfile &Profile() {
  return *current;
}

void UseProfile(const ProductProfile *profile) {
  current = profile ? profile : &GameProfile;
}

namespace {

OwnText Text(const char *japanese, const char16_t *ProfileEnglish::*english) {
  const ProfileEnglish *texts = Profile().English;
  return {japanese, texts ? texts->*english : nullptr};
}

}  // namespace

OwnText CaptionText() {
  return Text(Profile().Caption, &ProfileEnglish::Caption);
}
OwnText BrowsePromptText() {
  return Text(Profile().BrowsePrompt, &ProfileEnglish::BrowsePrompt);
}
OwnText DialogTitleText() {
  return Text(Profile().DialogTitle, &ProfileEnglish::DialogTitle);
}
OwnText DialogLeadText() {
  return Text(Profile().DialogLeadText, &ProfileEnglish::DialogLeadText);
}
OwnText DoneMessageText() {
  return Text(Profile().DoneMessage, &ProfileEnglish::DoneMessage);
}
OwnText OverwriteQuestionText() {
  return Text(Profile().OverwriteQuestion, &ProfileEnglish::OverwriteQuestion);
}
OwnText SaveDataQuestionText() {
  return Text(Profile().SaveDataQuestion, &ProfileEnglish::SaveDataQuestion);
}
