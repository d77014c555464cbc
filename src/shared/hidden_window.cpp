#include "hidden_window.h"

#include "frontend/product_profile.h"
#include "shared/screen_text.h"

bool HiddenWindow::Create(const char *className, WNDPROC procedure) {
  Destroy();
  instance_ = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance_;
  windowClass.lpszClassName = className;
  if (!RegisterWindowClass(windowClass)) return false;
  // Not visible, and of no size. Its title is the program's caption, which
  // Windows shows beside a reason it was given.
  window_ = CreateScreenWindow(0, className, ScreenText::Own(CaptionText()), WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, instance_);
  if (!window_) {
    UnregisterWindowClass(className, instance_);
    return false;
  }
  className_ = className;
  return true;
}

void HiddenWindow::Destroy() {
  if (!window_) return;
  DestroyWindow(window_);
  UnregisterWindowClass(className_, instance_);
  window_ = nullptr;
  className_ = nullptr;
}
