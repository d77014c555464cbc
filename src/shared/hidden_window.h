// A hidden window of a class of the program's own, there only to be found
// or asked: by a second start of the program, or by Windows when the
// session is to end. It is made with its class and goes with it.
#pragma once

#include "platform/win32.h"

class HiddenWindow {
 public:
  HiddenWindow() = default;
  ~HiddenWindow() { Destroy(); }
  HiddenWindow(const HiddenWindow &) = delete;
  HiddenWindow &operator=(const HiddenWindow &) = delete;

  // Registers the class (an ASCII name, kept by pointer: it must outlive
  // the window) with the procedure, and makes a window of it that is never
  // shown. False, with nothing left, when either cannot be made.
  bool Create(const char *className, WNDPROC procedure);
  HWND Get() const { return window_; }
  // Destroys the window and unregisters its class; twice does nothing.
  void Destroy();

 private:
  const char *className_ = nullptr;
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
};
