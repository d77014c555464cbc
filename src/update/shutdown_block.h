// Keeps Windows from ending the session while the game's files are being
// replaced, so that a shutdown cannot fall between two files or before the
// install record is saved. A hidden window of the program's own answers
// WM_QUERYENDSESSION with FALSE, and a reason registered on it is what
// Windows shows on its shutdown screen. Both end with End or the object.
#pragma once

#include "platform/win32.h"
#include "shared/hidden_window.h"

class ShutdownBlock {
 public:
  // Best effort: a window that cannot be made blocks nothing, and the
  // update goes on.
  ShutdownBlock();
  ~ShutdownBlock() { End(); }
  ShutdownBlock(const ShutdownBlock &) = delete;
  ShutdownBlock &operator=(const ShutdownBlock &) = delete;

  // Lets the session end again. Ending twice does nothing.
  void End();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HiddenWindow window_;
  bool reasonSet_ = false;
};
