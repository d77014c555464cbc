// Which language the program's own texts are shown in, chosen once at the
// start. A profile in Japanese alone is always shown in Japanese, exactly as
// it always was. A profile with English (LANGUAGES=ja en) is shown as the
// command line asks ("/lang=ja" or "/lang=en"), else in Japanese to a
// player whose Windows is in Japanese and in English to every other.
#pragma once

#include "shared/screen_text.h"

Language ChooseLanguage(const char *commandLine);
