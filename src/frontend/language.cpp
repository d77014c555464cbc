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

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The language "/lang=ja" or "/lang=en" asks for, as a word of its own on
// the command line, bare or in double quotes as a shortcut may write it;
// false when it asks for none.
bool AskedLanguage(const char *commandLine, Language *language) {
  bool asked = false;
  for (const char *at = commandLine; at && *at; ++at) {
    const char *word = at;
    if (*word == '"') ++word;
    if ((at != commandLine && !IsBlank(at[-1])) || !StartsWith(word, "/lang=")) continue;
    const char *value = word + 6;
    char after = value[0] && value[1] ? value[2] : 'x';
    bool ends = after == '\0' || IsBlank(after) || (word != at && after == '"');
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
