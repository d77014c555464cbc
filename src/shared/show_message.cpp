#include "show_message.h"

#include "frontend/product_profile.h"
#include "shared/screen_text.h"

int ShowMessage(const char *text, UINT style) {
  return ShowMessageBox(nullptr, ScreenText::Own(text), ScreenText::Own(Profile().Caption),
                        style | MB_TOPMOST);
}
