#include "shutdown_block.h"

#include "shared/screen_text.h"

namespace {

const char kClassName[] = "UpdateShutdownBlock";
// What Windows shows beside the program's name when it asks to shut down.
const char kReason[] = "更新ファイルをコピーしています…";

}  // namespace

ShutdownBlock::ShutdownBlock() {
  if (window_.Create(kClassName, Procedure))
    reasonSet_ = SetShutdownBlockReason(window_.Get(), ScreenText::Own(kReason)) != FALSE;
}

void ShutdownBlock::End() {
  if (reasonSet_) ShutdownBlockReasonDestroy(window_.Get());
  reasonSet_ = false;
  window_.Destroy();
}

LRESULT CALLBACK ShutdownBlock::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) return FALSE;
  return DefaultWindowProcedure(window, message, wParam, lParam);
}
