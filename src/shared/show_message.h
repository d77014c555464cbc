// A message of the updater: a message box without an owner, with the
// profile's caption, always on top.
#pragma once

#include "platform/win32.h"
#include "shared/screen_text.h"

int ShowMessage(const OwnText &text, UINT style);
