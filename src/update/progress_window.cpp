#include "progress_window.h"

#include <string.h>

#include "shared/messages.h"
#include "shared/screen_text.h"
#include "update/progress_amount.h"

namespace {

const char kClassName[] = "UpdateProgress";

// No close box and no system menu: closing it is no way out of the copy.
const DWORD kStyle = WS_POPUP | WS_CAPTION;
const DWORD kExStyle = WS_EX_TOPMOST;

const int kCopyingId = 100;
const int kFileId = 101;
const int kAmountId = 102;

// The layout, in client pixels at 96 dots per inch: two lines of text above
// the bar and one below it. It grows with the screen's resolution, as the
// font does.
const int kClientWidth = 360;
const int kClientHeight = 118;
const int kMargin = 16;
const int kTextHeight = 16;
const int kCopyingTop = 14;
const int kFileTop = 36;
const int kBarTop = 62;
const int kBarHeight = 20;
const int kAmountTop = 90;

// The shortest time between two paints the copy asks for: about 20 a second.
const DWORD kPaintInterval = 50;
// The line under the bar changes at most twice a second, so it can be read.
const DWORD kAmountInterval = 500;

// A name, " (", two counts of at most 11 characters, "/", ")" and the NUL.
const int kFileLineExtra = 2 + 11 + 1 + 11 + 1 + 1;
const int kFileLineRoom = MAX_PATH + kFileLineExtra;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return 96;
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

HWND MakeText(HWND parent, HINSTANCE instance, int id, int left, int top, int width, int height,
              const ScreenText &text) {
  HWND control =
      CreateScreenWindow(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left, top, width,
                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
  if (control)
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return control;
}

}  // namespace

bool ProgressWindow::Open(const OwnText &caption, ULONGLONG fileBytes, bool checked) {
  if (window_) return true;
  instance_ = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance_;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kClassName;
  if (!RegisterWindowClass(windowClass)) return false;

  int dpi = ScreenDpi();
  auto scaled = [dpi](int pixels) { return pixels * dpi / 96; };
  int clientWidth = scaled(kClientWidth);
  int textWidth = clientWidth - 2 * scaled(kMargin);
  // The bar is a one-pixel frame around the filled and the empty part.
  barFrame_ = {scaled(kMargin), scaled(kBarTop), clientWidth - scaled(kMargin), scaled(kBarTop + kBarHeight)};
  barInside_ = {barFrame_.left + 1, barFrame_.top + 1, barFrame_.right - 1, barFrame_.bottom - 1};

  RECT frame = {0, 0, clientWidth, scaled(kClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // Made hidden: it appears with the first file's name in it.
  window_ = CreateScreenWindow(kExStyle, kClassName, ScreenText::Own(caption), kStyle, x, y, width, height,
                               nullptr, nullptr, instance_);
  if (!window_) {
    UnregisterWindowClass(kClassName, instance_);
    return false;
  }
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  stageText_ = MakeText(window_, instance_, kCopyingId, scaled(kMargin), scaled(kCopyingTop), textWidth,
                        scaled(kTextHeight), ScreenText::Own(kCopyingStage));
  fileText_ = MakeText(window_, instance_, kFileId, scaled(kMargin), scaled(kFileTop), textWidth,
                       scaled(kTextHeight), ScreenText::Japanese(""));
  amountText_ = MakeText(window_, instance_, kAmountId, scaled(kMargin), scaled(kAmountTop), textWidth,
                         scaled(kTextHeight), ScreenText::Japanese(""));
  if (!stageText_ || !fileText_ || !amountText_) {
    Close();
    return false;
  }
  fileBytes_ = fileBytes;
  totalBytes_ = checked ? 2 * fileBytes : fileBytes;
  copiedBytes_ = 0;
  stageStart_ = 0;
  shownWidth_ = 0;
  amountSet_ = false;
  return true;
}

void ProgressWindow::ShowStage(Stage stage) {
  if (!window_) return;
  stageStart_ = copiedBytes_;
  SetScreenText(stageText_, ScreenText::Own(stage == Checking ? kCheckingStage : kCopyingStage));
}

void ProgressWindow::StartFile(const char *name, int place, int count) {
  if (!window_) return;
  char line[kFileLineRoom];
  if (lstrlenA(name) < kFileLineRoom - kFileLineExtra)
    wsprintfA(line, "%s (%d/%d)", name, place, count);
  else
    wsprintfA(line, "(%d/%d)", place, count);
  // The file's name is ASCII, as the profile's names are.
  SetScreenText(fileText_, ScreenText::Japanese(line));
  paintAskedAt_ = GetTickCount();
  if (!visible_) startedAt_ = paintAskedAt_;
  ShowAmount(paintAskedAt_);
  if (!visible_) {
    visible_ = true;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
  } else {
    InvalidateRect(window_, &barInside_, FALSE);
  }
}

// Only a change of the filled width asks for a paint, and no more often
// than every 50 ms but for the full bar: a chunk moves the bar by far less
// than a pixel, and under Wine every paint is a round trip to the X server.
void ProgressWindow::Copied(DWORD bytes) {
  if (!window_) return;
  copiedBytes_ += bytes;
  int filled = FilledWidth();
  bool full = filled >= barInside_.right - barInside_.left;
  DWORD now = GetTickCount();
  if (full || now - amountShownAt_ >= kAmountInterval) ShowAmount(now);
  if (filled == shownWidth_) return;
  if (!full && now - paintAskedAt_ < kPaintInterval) return;
  shownWidth_ = filled;
  paintAskedAt_ = now;
  InvalidateRect(window_, &barInside_, FALSE);
}

// The stage's bytes of the update's, and the time left for all the bar's.
// The text is set only when it changed.
void ProgressWindow::ShowAmount(DWORD now) {
  amountShownAt_ = now;
  ULONGLONG done = copiedBytes_ - stageStart_;
  if (done > fileBytes_) done = fileBytes_;
  ProgressAmount amount(done, fileBytes_, EstimateSecondsLeft(copiedBytes_, totalBytes_, now - startedAt_));
  if (amountSet_ && amount == amountShown_) return;
  amountShown_ = amount;
  amountSet_ = true;
  SetScreenText(amountText_, ScreenText::Own(amountShown_.Get()));
}

void ProgressWindow::Close() {
  if (!window_) return;
  DestroyWindow(window_);  // and its texts with it
  UnregisterWindowClass(kClassName, instance_);
  window_ = nullptr;
  stageText_ = nullptr;
  fileText_ = nullptr;
  amountText_ = nullptr;
  visible_ = false;
}

// A source that grew since its size was added up cannot push the bar past
// its end.
int ProgressWindow::FilledWidth() const {
  int width = barInside_.right - barInside_.left;
  if (totalBytes_ == 0) return width;
  ULONGLONG copied = copiedBytes_ < totalBytes_ ? copiedBytes_ : totalBytes_;
  return static_cast<int>(copied * width / totalBytes_);
}

void ProgressWindow::Paint(HWND window) const {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return;
  RECT filled = barInside_;
  filled.right = filled.left + FilledWidth();
  RECT empty = barInside_;
  empty.left = filled.right;
  FrameRect(dc, &barFrame_, GetSysColorBrush(COLOR_BTNSHADOW));
  FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
  FillRect(dc, &empty, GetSysColorBrush(COLOR_WINDOW));
  EndPaint(window, &paint);
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *self = reinterpret_cast<ProgressWindow *>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_PAINT && self) {
    self->Paint(window);
    return 0;
  }
  // Alt+F4 asks to close it too; the copy goes on.
  if (message == WM_CLOSE) return 0;
  return DefaultWindowProcedure(window, message, wParam, lParam);
}
