// The console front: shows each window of the program in the terminal, in
// UTF-8, and takes the user's answer as one line of standard input. Windows
// hold their texts in UTF-16, as the screen shows them; the front's own
// labels are code page 932 literals. Both are converted for display only.
#include <ctype.h>
#include <stdio.h>
#include <strings.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console_text.h"
#include "layer.h"

namespace layer {

// A window's text as the terminal shows it (UTF-8), without carriage returns.
std::string ToTerminal(const std::u16string &text) {
  std::string shown;
  for (char c : ToUtf8(text))
    if (c != '\r') shown += c;
  return shown;
}

std::string ToTerminal(const char *text) {
  return ToTerminal(Widen(932, text ? text : ""));
}

bool ReadAnswerLine(std::string *line) {
  line->clear();
  int c;
  while ((c = getchar()) != EOF && c != '\n') *line += static_cast<char>(c);
  if (c == EOF && line->empty()) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool InputIsTerminal() {
  return isatty(STDIN_FILENO) != 0;
}

namespace {

// The name the browser's OK hint gives the game's executable.
std::string &GameExecutable() {
  static std::string name;
  return name;
}

// A button as the window shows it (UTF-8 here) and the English word that
// also presses it.
struct Button {
  std::string label;
  const char *word;
  int id;
};

// A message box's buttons, labelled as Windows labels them in the user's
// display language: in Japanese on a Japanese Windows, else in English.
std::vector<Button> ButtonsOf(UINT style) {
  bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  switch (style & 0xF) {
    case MB_OKCANCEL:
      return {{"OK", "ok", IDOK}, {japanese ? ToTerminal("キャンセル") : "Cancel", "cancel", IDCANCEL}};
    case MB_YESNO:
      return {{japanese ? ToTerminal("はい") : "Yes", "yes", IDYES},
              {japanese ? ToTerminal("いいえ") : "No", "no", IDNO}};
    default:
      return {{"OK", "ok", IDOK}};
  }
}

const char *IconOf(UINT style) {
  switch (style & 0xF0) {
    case MB_ICONERROR:
      return " [error]";
    case MB_ICONQUESTION:
      return " [question]";
    case MB_ICONWARNING:
      return " [warning]";
    default:
      return "";
  }
}

std::string Trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An answer names a button by its label as shown, its English word or the
// word's first letter, in any case; an empty answer is Enter, which presses
// the default button, the first.
int Match(const std::string &typed, const std::vector<Button> &buttons) {
  std::string answer = Trimmed(typed);
  if (answer.empty()) return buttons.empty() ? 0 : buttons.front().id;
  for (const Button &b : buttons) {
    if (strcasecmp(answer.c_str(), b.word) == 0) return b.id;
    if (answer.size() == 1 && tolower(static_cast<unsigned char>(answer[0])) == b.word[0]) return b.id;
    if (strcasecmp(answer.c_str(), b.label.c_str()) == 0) return b.id;
  }
  return 0;
}

// Reads one answer; false at the end of input. Piped input is echoed so
// that a transcript reads as a conversation.
bool Ask(const std::string &prompt, std::string *answer) {
  printf("%s", prompt.c_str());
  fflush(stdout);
  if (!ReadAnswerLine(answer)) {
    printf("(end of input)\n");
    return false;
  }
  if (!InputIsTerminal()) printf("%s\n", answer->c_str());
  return true;
}

// Shows the buttons, then asks until the answer presses one: its id, or 0
// at the end of input. Every window asks in the same words.
int PressButton(const std::vector<Button> &buttons) {
  std::string shown, words;
  for (const Button &b : buttons) {
    shown += "  [" + b.label + " = " + b.word + "]";
    words += (words.empty() ? "" : " / ") + std::string(b.word);
  }
  printf("%s\n", shown.c_str());
  std::string prompt = words + " (an empty line: " + buttons.front().word + ") > ";
  for (;;) {
    std::string answer;
    if (!Ask(prompt, &answer)) return 0;
    if (int id = Match(answer, buttons)) return id;
    printf("\"%s\" is none of these buttons.\n", answer.c_str());
  }
}

class ConsoleFront : public Front {
 public:
  int MessageBox(const MessageBoxView &view) override {
    printf("\n== %s ==%s\n%s\n", ToTerminal(view.caption).c_str(), IconOf(view.style),
           ToTerminal(view.text).c_str());
    return PressButton(ButtonsOf(view.style));  // 0 at the end of input, as a box that could not be shown
  }

  // Printed in the order the dialog shows them: the group box's text, the
  // install folder framed by it, then the buttons, the default first.
  int DialogCommand(const DialogView &view) override {
    printf("\n== %s == (dialog)\n", ToTerminal(view.title).c_str());
    for (const DialogView::Control &c : view.controls)
      if (c.id == 0xFFFF) printf("  %s\n", ToTerminal(c.text).c_str());
    for (const DialogView::Control &c : view.controls)
      if (c.className == "EDIT") printf("  | %s |\n", ToTerminal(c.text).c_str());
    std::vector<Button> buttons;
    for (const DialogView::Control &c : view.controls)
      if (c.id == IDOK)
        buttons.insert(buttons.begin(), {ToTerminal(c.text), "run", c.id});
      else if (c.id == IDCANCEL)
        buttons.push_back({ToTerminal(c.text), "end", c.id});
    if (buttons.empty()) return 0;
    return PressButton(buttons);  // 0 at the end of input, as the close box
  }

  void DialogEnded(const DialogView &) override {}
  void DialogDestroyed(const DialogView &) override {}

  void BrowserOpened(const BrowserView &view) override {
    printf("\n== %s == (folder browser)\n", ToTerminal(view.title).c_str());
  }

  // A typed folder is selected and OK pressed, which acts only while OK is
  // enabled; a name that is no folder is refused as an invalid name.
  BrowserStep NextBrowserStep(const BrowserView &view) override {
    std::string ok = "enabled";
    if (!view.okEnabled && view.selection.empty()) {
      ok = "disabled: no folder is selected";
    } else if (!view.okEnabled) {
      const std::string &name = GameExecutable();
      std::string game = name.empty() ? "the game's executable" : name;
      ok = "disabled: " + game + " is not in this folder";
    }
    printf("  selected: %s   OK: %s\n",
           view.selection.empty() ? "(none)" : ToTerminal(Widen(CP_ACP, view.selection)).c_str(), ok.c_str());
    std::string line;
    if (!Ask("folder path (an empty line: cancel) > ", &line) || line.empty())
      return {BrowserStep::Cancel, ""};
    return {BrowserStep::Submit, line};
  }

  void BrowserClosed(const std::string &chosen) override {
    printf("  %s\n",
           chosen.empty() ? "(no folder)" : ("chosen: " + ToTerminal(Widen(CP_ACP, chosen))).c_str());
  }

  // The progress window is one line on standard error, redrawn in place; a
  // run whose standard error is no terminal shows nothing of it.
  void WindowShown(const WindowView &view) override { ShowProgressLine(view); }
  void WindowPainted(const WindowView &view) override { ShowProgressLine(view); }
  void WindowDestroyed(const WindowView &) override {
    if (isatty(STDERR_FILENO)) fprintf(stderr, "\r\033[K");
  }

 private:
  static void ShowProgressLine(const WindowView &view) {
    if (!isatty(STDERR_FILENO)) return;
    const int kBarChars = 30;
    int filled = view.barWidth > 0 ? view.barFilled * kBarChars / view.barWidth : 0;
    int percent = view.barWidth > 0 ? view.barFilled * 100 / view.barWidth : 0;
    // The texts above the bar come before it, those under it after.
    std::string line, after;
    for (size_t i = 0; i < view.texts.size(); ++i)
      (i < 2 ? line : after) += (i < 2 ? "" : "  ") + ToTerminal(view.texts[i]) + (i < 2 ? "  " : "");
    line += "[" + std::string(filled, '#') + std::string(kBarChars - filled, '.') + "] ";
    fprintf(stderr, "\r%s%3d%%%s\033[K", line.c_str(), percent, after.c_str());
    fflush(stderr);
  }
};

}  // namespace

void SetGameExecutable(const char *name) {
  GameExecutable() = name ? ToTerminal(name) : "";
}

Front &ConsoleFront() {
  static class ConsoleFront front;
  return front;
}

}  // namespace layer
