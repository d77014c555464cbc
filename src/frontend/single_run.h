// One updater of the game at a time. A player who starts it twice (two
// clicks, two elevation prompts) would otherwise have two updaters copy
// over the same files. The first start holds a named mutex for the whole
// run, and a hidden window of a class named after the game, by which a
// second start finds it.
#pragma once

#include "platform/win32.h"
#include "shared/hidden_window.h"

class SingleRun {
 public:
  // Claims the game's run. When another start holds it, brings that one's
  // window to the front instead, and Claimed() is false. Where the mutex
  // cannot be made at all, the run goes on unguarded.
  SingleRun();
  ~SingleRun();
  SingleRun(const SingleRun &) = delete;
  SingleRun &operator=(const SingleRun &) = delete;

  bool Claimed() const { return claimed_; }

 private:
  char name_[MAX_PATH];  // of the mutex and of the hidden window's class
  HANDLE mutex_ = nullptr;
  HiddenWindow marker_;  // named after the game, by which a second start finds this one
  bool claimed_ = true;
};
