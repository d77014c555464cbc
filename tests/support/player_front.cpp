#include "support/player_front.h"

namespace {

// A text as one line: its line breaks as spaces.
std::string OneLine(const std::u16string &text) {
  std::string line;
  for (char c : layer::ToUtf8(text)) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

}  // namespace

int PlayerFront::MessageBox(const layer::MessageBoxView &view) {
  bool question = (view.style & 0xF) == MB_YESNO;
  shown_.push_back("\"" + OneLine(view.text) + "\" " + (question ? "yes" : "ok"));
  return question ? IDYES : IDOK;
}

int PlayerFront::DialogCommand(const layer::DialogView &view) {
  shown_.push_back("the dialog \"" + OneLine(view.title) + "\": run");
  return IDOK;
}

void PlayerFront::BrowserOpened(const layer::BrowserView &) {
  browserSteps_ = 0;
}

// The game's folder and OK; should OK not take it, the player gives up
// rather than try for ever.
layer::BrowserStep PlayerFront::NextBrowserStep(const layer::BrowserView &) {
  switch (browserSteps_++) {
    case 0:
      return {layer::BrowserStep::Select, gameFolder_};
    case 1:
      return {layer::BrowserStep::Ok, ""};
    default:
      return {layer::BrowserStep::Cancel, ""};
  }
}

void PlayerFront::BrowserClosed(const std::string &chosen) {
  shown_.push_back("the browser, closed on " + (chosen.empty() ? std::string("nothing") : chosen));
}
