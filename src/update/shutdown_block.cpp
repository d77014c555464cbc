#include "shutdown_block.h"

#include "frontend/product_profile.h"
#include "shared/screen_text.h"

namespace {

const char kClassName[] = "UpdateShutdownBlock";
// What Windows shows beside the program's name when it asks to shut down.
const char kReason[] = "更新ファイルをコピーしています…";

}  // namespace

ShutdownBlock::ShutdownBlock() {
  instance_ = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance_;
  windowClass.lpszClassName = kClassName;
  if (!RegisterWindowClass(windowClass)) return;
  // Hidden, and of no size: it is there only to be asked.
  window_ = CreateScreenWindow(0, kClassName, ScreenText::Own(Profile().Caption), WS_POPUP, 0, 0, 0, 0,
                               nullptr, nullptr, instance_);
  if (!window_) {
    UnregisterWindowClass(kClassName, instance_);
    return;
  }
  reasonSet_ = SetShutdownBlockReason(window_, ScreenText::Own(kReason)) != FALSE;
}

void ShutdownBlock::End() {
  if (!window_) return;
  if (reasonSet_) ShutdownBlockReasonDestroy(window_);
  DestroyWindow(window_);
  UnregisterWindowClass(kClassName, instance_);
  window_ = nullptr;
  reasonSet_ = false;
}

LRESULT CALLBACK ShutdownBlock::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) return FALSE;
  return DefaultWindowProcedure(window, message, wParam, lParam);
}
