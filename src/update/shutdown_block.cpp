/*
 * A hidden window refuses WM_QUERYENDSESSION and carries a shutdown reason; End removes the
 * reason, when it was set, and the window.
 */
#include "shutdown_block.h"

#include "shared/messages.h"
#include "shared/screen_text.h"

namespace {

const char kClassName[] = "UpdateShutdownBlock";

}  // namespace

ShutdownBlock::ShutdownBlock() {
  if (window_.Create(kClassName, Procedure))
    reasonSet_ = SetShutdownBlockReason(window_.Get(), ScreenText::Own(kCopyingStage)) != FALSE;
}

void ShutdownBlock::End() {
  if (reasonSet_) ShutdownBlockReasonDestroy(window_.Get());
  // Cleared so a second End, or the destructor after End, skips the removal.
  reasonSet_ = false;
  window_.Destroy();
}

LRESULT CALLBACK ShutdownBlock::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) return FALSE;
  return DefaultWindowProcedure(window, message, wParam, lParam);
}
