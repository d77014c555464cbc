#include "language.h"

#include "frontend/product_profile.h"
#include "platform/win32.h"

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the text starts with the word, without regard to case.
bool StartsWith(const char *text, const char *word) {
  for (; *word; ++text, ++word)
    if (Lower(*text) != *word) return false;
  return true;
}

// The language "/lang=ja" or "/lang=en" asks for, as a word of its own on
// the command line; false when it asks for none.
bool AskedLanguage(const char *commandLine, Language *language) {
  bool asked = false;
  for (const char *at = commandLine; at && *at; ++at) {
    if ((at != commandLine && at[-1] != ' ' && at[-1] != '\t') || !StartsWith(at, "/lang=")) continue;
    const char *value = at + 6;
    bool ends = value[2] == '\0' || value[2] == ' ' || value[2] == '\t';
    if (ends && StartsWith(value, "ja")) {
      *language = Language::Japanese;
      asked = true;
    } else if (ends && StartsWith(value, "en")) {
      *language = Language::English;
      asked = true;
    }
  }
  return asked;
}

}  // namespace

Language ChooseLanguage(const char *commandLine) {
  if (!Profile().English) return Language::Japanese;
  Language asked;
  if (AskedLanguage(commandLine, &asked)) return asked;
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese : Language::English;
}
