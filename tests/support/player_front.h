// A player who goes through every window of a run the one way that applies
// the update: Yes to each question, the run button in the dialog, OK to
// each message, and in the folder browser the game's folder, then OK. What
// each window said is kept, in UTF-8, to tell afterwards how a run went.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/layer.h"

class PlayerFront : public layer::Front {
 public:
  // The folder the player picks in the browser.
  explicit PlayerFront(std::string gameFolder) : gameFolder_(std::move(gameFolder)) {}

  // Forgets what was shown; the front is ready for another run.
  void Clear() { shown_.clear(); }
  // Each window shown, with the player's answer: "text" yes, "text" ok,
  // the dialog, the browser.
  const std::vector<std::string> &Shown() const { return shown_; }

  int MessageBox(const layer::MessageBoxView &view) override;
  int DialogCommand(const layer::DialogView &view) override;
  void DialogEnded(const layer::DialogView &) override {}
  void DialogDestroyed(const layer::DialogView &) override {}
  void BrowserOpened(const layer::BrowserView &view) override;
  layer::BrowserStep NextBrowserStep(const layer::BrowserView &view) override;
  void BrowserClosed(const std::string &chosen) override;

 private:
  std::string gameFolder_;
  int browserSteps_ = 0;
  std::vector<std::string> shown_;
};
