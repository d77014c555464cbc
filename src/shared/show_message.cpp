/*
 * Shows the updater's messages in a message box with no owner and the profile's caption, always
 * added on top of the caller's style.
 */
#include "show_message.h"

#include "frontend/product_profile.h"
#include "shared/screen_text.h"

int ShowMessage(const OwnText &text, UINT style) {
  return ShowMessageBox(nullptr, ScreenText::Own(text), ScreenText::Own(CaptionText()), style | MB_TOPMOST);
}
