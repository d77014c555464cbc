#include "progress_window.h"

namespace {

const char kClassName[] = "UpdateProgress";
const char kCopyingText[] = "更新ファイルをコピーしています…";

// No close box and no system menu: closing it is no way out of the copy.
const DWORD kStyle = WS_POPUP | WS_CAPTION;
const DWORD kExStyle = WS_EX_TOPMOST;

// The layout, in client pixels: two lines of text above the bar.
const int kClientWidth = 360;
const int kClientHeight = 98;
const int kMargin = 16;
const int kTextHeight = 16;
const int kCopyingTop = 14;
const int kFileTop = 36;
const int kBarTop = 62;
const int kBarHeight = 20;
const int kCopyingId = 100;
const int kFileId = 101;

// The bar is a one-pixel frame around the filled and the empty part.
const RECT kBarFrame = {kMargin, kBarTop, kClientWidth - kMargin, kBarTop + kBarHeight};
const RECT kBarInside = {kBarFrame.left + 1, kBarFrame.top + 1, kBarFrame.right - 1, kBarFrame.bottom - 1};
const int kBarInsideWidth = kBarInside.right - kBarInside.left;

// A name, " (", two counts of at most 11 characters, "/", ")" and the NUL.
const int kFileLineExtra = 2 + 11 + 1 + 11 + 1 + 1;
const int kFileLineRoom = MAX_PATH + kFileLineExtra;

HWND MakeText(HWND parent, HINSTANCE instance, int id, int top, const char *text) {
  HWND control = CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin, top,
                                 kClientWidth - 2 * kMargin, kTextHeight, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (control)
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return control;
}

}  // namespace

bool ProgressWindow::Open(const char *caption, ULONGLONG totalBytes) {
  if (window_) return true;
  instance_ = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance_;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kClassName;
  if (!RegisterClassA(&windowClass)) return false;

  RECT frame = {0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // Made hidden: it appears with the first file's name in it.
  window_ = CreateWindowExA(kExStyle, kClassName, caption, kStyle, x, y, width, height, nullptr, nullptr,
                            instance_, nullptr);
  if (!window_) {
    UnregisterClassA(kClassName, instance_);
    return false;
  }
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HWND copyingText = MakeText(window_, instance_, kCopyingId, kCopyingTop, kCopyingText);
  fileText_ = MakeText(window_, instance_, kFileId, kFileTop, "");
  if (!copyingText || !fileText_) {
    Close();
    return false;
  }
  totalBytes_ = totalBytes;
  copiedBytes_ = 0;
  shownWidth_ = 0;
  return true;
}

void ProgressWindow::StartFile(const char *name, int place, int count) {
  if (!window_) return;
  char line[kFileLineRoom];
  if (lstrlenA(name) < kFileLineRoom - kFileLineExtra)
    wsprintfA(line, "%s (%d/%d)", name, place, count);
  else
    wsprintfA(line, "(%d/%d)", place, count);
  SetWindowTextA(fileText_, line);
  if (!visible_) {
    visible_ = true;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
  } else {
    InvalidateRect(window_, &kBarInside, FALSE);
  }
}

// Only a change of the filled width asks for a paint: a chunk moves the bar
// by far less than a pixel, and the pump then has nothing to draw.
void ProgressWindow::Copied(DWORD bytes) {
  if (!window_) return;
  copiedBytes_ += bytes;
  int filled = FilledWidth();
  if (filled == shownWidth_) return;
  shownWidth_ = filled;
  InvalidateRect(window_, &kBarInside, FALSE);
}

void ProgressWindow::Close() {
  if (!window_) return;
  DestroyWindow(window_);  // and its texts with it
  UnregisterClassA(kClassName, instance_);
  window_ = nullptr;
  fileText_ = nullptr;
  visible_ = false;
}

// A source that grew since its size was added up cannot push the bar past
// its end.
int ProgressWindow::FilledWidth() const {
  if (totalBytes_ == 0) return kBarInsideWidth;
  ULONGLONG copied = copiedBytes_ < totalBytes_ ? copiedBytes_ : totalBytes_;
  return static_cast<int>(copied * kBarInsideWidth / totalBytes_);
}

void ProgressWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (!dc) return;
  RECT filled = kBarInside;
  filled.right = filled.left + FilledWidth();
  RECT empty = kBarInside;
  empty.left = filled.right;
  FrameRect(dc, &kBarFrame, GetSysColorBrush(COLOR_BTNSHADOW));
  FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
  FillRect(dc, &empty, GetSysColorBrush(COLOR_WINDOW));
  EndPaint(window_, &paint);
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *self = reinterpret_cast<ProgressWindow *>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_PAINT && self) {
    self->Paint();
    return 0;
  }
  // Alt+F4 asks to close it too; the copy goes on.
  if (message == WM_CLOSE) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}
