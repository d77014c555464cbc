// Windows and the thread's message queue. A window here is a handle with a
// procedure, a class name, a text and a parent; messages posted to it wait
// in the queue until the program takes them with PeekMessageA and
// dispatches them. A window of a class the program registered is shown to
// the front when it is made visible, painted and destroyed; an invalidated
// one gets WM_PAINT from the queue once no posted message waits, as on
// Windows.
#include <strings.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <vector>

#include "layer.h"

namespace {

struct Window {
  WNDPROC procedure;
  std::string className;
  std::u16string text;
  bool unicode;  // made by a Unicode call, or of a class registered by one
  HWND parent;
  int id;
  DWORD style;
  DWORD exStyle;
  bool ownClass;  // of a class the program registered
  bool invalid;   // waits for WM_PAINT
  LONG_PTR userData;
  int barFilled;
  int barWidth;
  std::u16string shutdownReason;  // empty unless one is registered
  bool minimised = false;         // by SW_MINIMIZE, until SW_RESTORE
  DWORD processId = 0;            // of another process; 0 for this one
};

// A class the program registered: its procedure and name, and whether it
// was registered by the Unicode call.
struct WindowClass {
  WNDPROC procedure;
  std::string name;
  bool unicode;
};

// The classes the program registered, by name in any case.
std::map<std::string, WindowClass> &Classes() {
  static std::map<std::string, WindowClass> classes;
  return classes;
}

// A class name of ASCII letters, as the Unicode calls take it.
std::string ClassName(LPCWSTR name) {
  return name ? layer::Narrow(CP_UTF8, name) : std::string();
}

std::string ClassKey(const char *name) {
  std::string key = name ? name : "";
  for (char &c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// A paint under way: the device context stands for its window, and the
// widths filled in the bar's two colours are added up until EndPaint.
struct Paint {
  HWND window;
  int highlight;
  int rest;
};
std::map<HDC, Paint> &Paints() {
  static std::map<HDC, Paint> paints;
  return paints;
}

// System colour brushes are handles that stand for their colour index.
const uintptr_t kSysColorBrushBase = 0x5C000;

std::map<HWND, Window> &Windows() {
  static std::map<HWND, Window> windows;
  return windows;
}

std::deque<MSG> &Queue() {
  static std::deque<MSG> queue;
  return queue;
}

bool InRange(UINT message, UINT low, UINT high) {
  return (low == 0 && high == 0) || (message >= low && message <= high);
}

layer::WindowView ViewOf(HWND window) {
  const Window &w = Windows()[window];
  layer::WindowView view = {window,    w.className, w.text,      w.parent,   w.style,
                            w.exStyle, {},          w.barFilled, w.barWidth, w.unicode};
  // Handles are handed out in rising order, so this is the order of making.
  for (const auto &entry : Windows())
    if (entry.second.parent == window) view.texts.push_back(entry.second.text);
  return view;
}

// The windows the front is told about: the program's own, at the top.
bool IsShownToFront(const Window &w) {
  return w.ownClass && !(w.style & WS_CHILD);
}

}  // namespace

namespace layer {

HWND CreateWindowWithProcedure(WNDPROC procedure, const char *className, HWND parent, int id,
                               const std::u16string &text, bool unicode) {
  static uintptr_t next = 0x10010;
  HWND window = reinterpret_cast<HWND>(next);
  next += 0x10;
  Windows()[window] = {
      procedure, className ? className : "", text, unicode, parent, id, 0, 0, false, false, 0, 0, 0, {}};
  return window;
}

void DestroyWindowHandle(HWND window) {
  std::map<HWND, Window> &windows = Windows();
  for (auto it = windows.begin(); it != windows.end();) {
    if (it->second.parent == window) {
      HWND child = it->first;
      ++it;
      DestroyWindowHandle(child);
    } else {
      ++it;
    }
  }
  windows.erase(window);
  // Messages for a window that is gone are dropped with it.
  std::deque<MSG> &queue = Queue();
  for (auto it = queue.begin(); it != queue.end();) it = it->hwnd == window ? queue.erase(it) : it + 1;
}

bool IsWindowHandle(HWND window) {
  return Windows().count(window) != 0;
}

bool IsUnicodeWindow(HWND window) {
  auto it = Windows().find(window);
  return it != Windows().end() && it->second.unicode;
}

std::u16string WindowText(HWND window) {
  auto it = Windows().find(window);
  return it == Windows().end() ? std::u16string() : it->second.text;
}

void SetWindowTextOf(HWND window, const std::u16string &text) {
  auto it = Windows().find(window);
  if (it != Windows().end()) it->second.text = text;
}

HWND ChildWithId(HWND parent, int id) {
  for (const auto &entry : Windows())
    if (entry.second.parent == parent && entry.second.id == id) return entry.first;
  return nullptr;
}

void SetWindowProcess(HWND window, DWORD processId) {
  auto it = Windows().find(window);
  if (it != Windows().end()) it->second.processId = processId;
}

LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Windows().find(window);
  if (it == Windows().end()) return 0;
  // A control of the system's own classes paints itself.
  if (!it->second.procedure) {
    if (message == WM_PAINT) it->second.invalid = false;
    return 0;
  }
  return it->second.procedure(window, message, wParam, lParam);
}

// Posted from any thread: a wait of the program's thread wakes for it.
bool PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::recursive_mutex> guard(StateLock());
  if (window && !IsWindowHandle(window)) return false;
  MSG posted = {};
  posted.hwnd = window;
  posted.message = message;
  posted.wParam = wParam;
  posted.lParam = lParam;
  Queue().push_back(posted);
  StateChanged().notify_all();
  return true;
}

bool QueueHolds(HWND window, UINT message) {
  std::lock_guard<std::recursive_mutex> guard(StateLock());
  for (const MSG &waiting : Queue())
    if (waiting.hwnd == window && waiting.message == message) return true;
  return false;
}

bool InputWaits() {
  std::lock_guard<std::recursive_mutex> guard(StateLock());
  if (!Queue().empty()) return true;
  for (const auto &entry : Windows())
    if (entry.second.invalid && (entry.second.style & WS_VISIBLE)) return true;
  return false;
}

void ResetWindows() {
  Windows().clear();
  Queue().clear();
  Classes().clear();
  Paints().clear();
}

}  // namespace layer

extern "C" {

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
  layer::Enter("PeekMessageA", nullptr,
               {reinterpret_cast<uintptr_t>(window), filterMin, filterMax, removeMessage});
  std::lock_guard<std::recursive_mutex> guard(layer::StateLock());
  std::deque<MSG> &queue = Queue();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (window && it->hwnd != window) continue;
    if (!InRange(it->message, filterMin, filterMax)) continue;
    *message = *it;
    if (removeMessage & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  // WM_PAINT is not queued: it comes when nothing else waits, and stays
  // until the window has been painted.
  if (!InRange(WM_PAINT, filterMin, filterMax)) return FALSE;
  for (const auto &entry : Windows()) {
    const Window &w = entry.second;
    if (!w.invalid || !(w.style & WS_VISIBLE) || (window && entry.first != window)) continue;
    *message = MSG();
    message->hwnd = entry.first;
    message->message = WM_PAINT;
    return TRUE;
  }
  return FALSE;
}

// Only keyboard messages are translated, and none arrive here.
BOOL TranslateMessage(const MSG *message) {
  layer::Enter("TranslateMessage", nullptr, {message ? message->message : 0u});
  return FALSE;
}

LRESULT DispatchMessageA(const MSG *message) {
  layer::Enter("DispatchMessageA", nullptr, {message ? message->message : 0u});
  if (!message || !message->hwnd) return 0;  // thread messages have no procedure
  return layer::SendToWindow(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The browser's selection by path is logged with its path.
  const char *path =
      message == BFFM_SETSELECTIONA && wParam ? reinterpret_cast<const char *>(lParam) : nullptr;
  layer::Enter("SendMessageA", path,
               {reinterpret_cast<uintptr_t>(window), message, wParam, static_cast<uint64_t>(lParam)});
  return layer::SendToWindow(window, message, wParam, lParam);
}

}  // extern "C"

// A window keeps its text in UTF-16: the ANSI calls convert from the
// system's code page, as on Windows.
namespace {

BOOL SetText(HWND window, const std::u16string &text) {
  auto it = Windows().find(window);
  if (it == Windows().end()) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return FALSE;
  }
  it->second.text = text;
  return TRUE;
}

BOOL SetItemText(HWND dialog, int id, const std::u16string &text) {
  // Control ids are 16 bits: -1 names the control stored as 0xFFFF.
  HWND control = layer::ChildWithId(dialog, id & 0xFFFF);
  if (!control) {
    SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
    return FALSE;
  }
  Windows()[control].text = text;
  return TRUE;
}

std::u16string FromAnsi(LPCSTR text) {
  return layer::Widen(CP_ACP, text ? text : "");
}

std::u16string FromWide(LPCWSTR text) {
  return text ? std::u16string(text) : std::u16string();
}

// A Unicode call's text, as the call log keeps it: in UTF-8.
std::string Logged(LPCWSTR text) {
  return text ? layer::ToUtf8(text) : std::string();
}

}  // namespace

extern "C" {

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  layer::Enter("SetWindowTextA", text, {reinterpret_cast<uintptr_t>(window)});
  return SetText(window, FromAnsi(text));
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  layer::Enter("SetWindowTextW", Logged(text).c_str(), {reinterpret_cast<uintptr_t>(window)});
  return SetText(window, FromWide(text));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  layer::Enter("SetDlgItemTextA", text, {reinterpret_cast<uintptr_t>(dialog), static_cast<uint64_t>(id)});
  return SetItemText(dialog, id, FromAnsi(text));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  layer::Enter("SetDlgItemTextW", Logged(text).c_str(),
               {reinterpret_cast<uintptr_t>(dialog), static_cast<uint64_t>(id)});
  return SetItemText(dialog, id, FromWide(text));
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
  layer::Enter("FindWindowExA", className,
               {reinterpret_cast<uintptr_t>(parent), reinterpret_cast<uintptr_t>(after)});
  bool passed = after == nullptr;
  for (const auto &entry : Windows()) {
    if (entry.second.parent != parent) continue;
    if (!passed) {
      passed = entry.first == after;
      continue;
    }
    if (className && strcasecmp(entry.second.className.c_str(), className) != 0) continue;
    if (windowName && entry.second.text != FromAnsi(windowName)) continue;
    return entry.first;
  }
  return nullptr;
}

}  // extern "C"

// Window classes, windows of the program's own and their painting.
namespace {

ATOM Register(const char *name, WNDPROC procedure, bool unicode) {
  if (!name || !procedure) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string key = ClassKey(name);
  if (Classes().count(key) || key == "static") {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  Classes()[key] = {procedure, name, unicode};
  static ATOM next = 0xC000;
  return next++;
}

BOOL Unregister(const char *name) {
  if (Classes().erase(ClassKey(name)) == 0) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  return TRUE;
}

// The program makes windows of its own classes and static texts inside
// them; for a child the menu handle is its id. A window of a class that
// the Unicode call registered is a Unicode window, as is every window the
// Unicode call makes.
HWND Create(DWORD exStyle, const char *className, const std::u16string &text, DWORD style, HWND parent,
            HMENU menu, bool unicodeCall) {
  auto found = Classes().find(ClassKey(className));
  bool isStatic = ClassKey(className) == "static";
  if ((found == Classes().end() && !isStatic) || (parent && !layer::IsWindowHandle(parent)) ||
      (isStatic && !parent)) {
    SetLastError(found == Classes().end() && !isStatic ? ERROR_CANNOT_FIND_WND_CLASS : 1400);
    return nullptr;
  }
  int id = style & WS_CHILD ? static_cast<int>(reinterpret_cast<uintptr_t>(menu)) : 0;
  bool unicode = isStatic ? unicodeCall : found->second.unicode;
  HWND window = layer::CreateWindowWithProcedure(isStatic ? nullptr : found->second.procedure,
                                                 isStatic ? "Static" : found->second.name.c_str(), parent, id,
                                                 text, unicode);
  Window &w = Windows()[window];
  w.style = style;
  w.exStyle = exStyle;
  w.ownClass = !isStatic;
  w.invalid = (style & WS_VISIBLE) != 0;
  if (IsShownToFront(w) && (style & WS_VISIBLE)) layer::CurrentFront().WindowShown(ViewOf(window));
  return window;
}

// What ShowWindow does to a window: every command but SW_HIDE shows it, and
// showing it asks for its first paint; SW_MINIMIZE minimises it and
// SW_RESTORE restores it, while SW_SHOW and SW_HIDE leave it minimised or
// not, as on Windows. The result tells whether it was visible before.
BOOL Show(HWND window, Window &w, int command) {
  bool wasVisible = (w.style & WS_VISIBLE) != 0;
  if (command == SW_MINIMIZE) w.minimised = true;
  if (command == SW_RESTORE) w.minimised = false;
  bool show = command != SW_HIDE;
  if (show == wasVisible) return wasVisible;
  w.style = show ? w.style | WS_VISIBLE : w.style & ~WS_VISIBLE;
  w.invalid = show;
  if (show && IsShownToFront(w)) layer::CurrentFront().WindowShown(ViewOf(window));
  return wasVisible;
}

}  // namespace

extern "C" {

ATOM RegisterClassA(const WNDCLASSA *windowClass) {
  if (layer::Enter("RegisterClassA", windowClass ? windowClass->lpszClassName : nullptr)) return 0;
  if (!windowClass) return Register(nullptr, nullptr, false);
  return Register(windowClass->lpszClassName, windowClass->lpfnWndProc, false);
}

ATOM RegisterClassW(const WNDCLASSW *windowClass) {
  std::string name = windowClass ? ClassName(windowClass->lpszClassName) : std::string();
  if (layer::Enter("RegisterClassW", name.c_str())) return 0;
  if (!windowClass || !windowClass->lpszClassName) return Register(nullptr, nullptr, true);
  return Register(name.c_str(), windowClass->lpfnWndProc, true);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  layer::Enter("UnregisterClassA", className);
  return Unregister(className);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  std::string name = ClassName(className);
  layer::Enter("UnregisterClassW", name.c_str());
  return Unregister(name.c_str());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int, int, int, int,
                     HWND parent, HMENU menu, HINSTANCE, LPVOID) {
  if (layer::Enter("CreateWindowExA", className,
                   {exStyle, style, reinterpret_cast<uintptr_t>(parent), reinterpret_cast<uintptr_t>(menu)},
                   {windowName}))
    return nullptr;
  return Create(exStyle, className, FromAnsi(windowName), style, parent, menu, false);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int, int, int, int,
                     HWND parent, HMENU menu, HINSTANCE, LPVOID) {
  std::string name = ClassName(className);
  std::string text = Logged(windowName);
  if (layer::Enter("CreateWindowExW", name.c_str(),
                   {exStyle, style, reinterpret_cast<uintptr_t>(parent), reinterpret_cast<uintptr_t>(menu)},
                   {text.c_str()}))
    return nullptr;
  return Create(exStyle, name.c_str(), FromWide(windowName), style, parent, menu, true);
}

BOOL DestroyWindow(HWND window) {
  layer::Enter("DestroyWindow", nullptr, {reinterpret_cast<uintptr_t>(window)});
  auto it = Windows().find(window);
  if (it == Windows().end()) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return FALSE;
  }
  // Only a window the user saw is seen to go.
  if (IsShownToFront(it->second) && (it->second.style & WS_VISIBLE))
    layer::CurrentFront().WindowDestroyed(ViewOf(window));
  layer::DestroyWindowHandle(window);
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  layer::Enter("ShowWindow", nullptr, {reinterpret_cast<uintptr_t>(window), static_cast<uint64_t>(command)});
  auto it = Windows().find(window);
  if (it == Windows().end()) return FALSE;
  return Show(window, it->second, command);
}

// The thread has one queue and every window of the process is its own, so
// the call that does not wait for the window's thread does the same at
// once; for a window of another process it only says the change was asked.
BOOL ShowWindowAsync(HWND window, int command) {
  layer::Enter("ShowWindowAsync", nullptr,
               {reinterpret_cast<uintptr_t>(window), static_cast<uint64_t>(command)});
  auto it = Windows().find(window);
  if (it == Windows().end()) return FALSE;
  bool otherProcess = it->second.processId != 0;
  BOOL wasVisible = Show(window, it->second, command);
  return otherProcess ? TRUE : wasVisible;
}

// What the program leaves to the default handling: a paint is taken as done.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  auto it = Windows().find(window);
  if (message == WM_PAINT && it != Windows().end()) it->second.invalid = false;
  return 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  auto it = Windows().find(window);
  if (it == Windows().end() || index != GWLP_USERDATA) {
    SetLastError(it == Windows().end() ? 1400 : ERROR_INVALID_PARAMETER);
    return 0;
  }
  LONG_PTR previous = it->second.userData;
  it->second.userData = value;
  return previous;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  auto it = Windows().find(window);
  return it == Windows().end() || index != GWLP_USERDATA ? 0 : it->second.userData;
}

// A frame of 3 pixels and a caption of 23 stand in for the system's metrics.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD) {
  if (!rect) return FALSE;
  rect->left -= 3;
  rect->right += 3;
  rect->bottom += 3;
  rect->top -= (style & WS_CAPTION) == WS_CAPTION ? 26 : 3;
  return TRUE;
}

// The screen the layer stands in for.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return 1024;
    case SM_CYSCREEN:
      return 768;
    default:
      return 0;
  }
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(0x10003) : nullptr;
}

BOOL InvalidateRect(HWND window, const RECT *, BOOL) {
  auto it = Windows().find(window);
  if (it == Windows().end()) return FALSE;
  it->second.invalid = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  auto it = Windows().find(window);
  if (it == Windows().end()) return FALSE;
  if (it->second.invalid && (it->second.style & WS_VISIBLE)) layer::SendToWindow(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  auto it = Windows().find(window);
  if (it == Windows().end() || !paint) return nullptr;
  it->second.invalid = false;
  HDC dc = reinterpret_cast<HDC>(window);
  Paints()[dc] = {window, 0, 0};
  *paint = PAINTSTRUCT();
  paint->hdc = dc;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint) {
  auto found = paint ? Paints().find(paint->hdc) : Paints().end();
  auto it = Windows().find(window);
  if (found == Paints().end() || it == Windows().end()) return FALSE;
  // A paint that drew no bar leaves the last one standing.
  if (found->second.highlight + found->second.rest > 0) {
    it->second.barFilled = found->second.highlight;
    it->second.barWidth = found->second.highlight + found->second.rest;
  }
  Paints().erase(found);
  if (IsShownToFront(it->second)) layer::CurrentFront().WindowPainted(ViewOf(window));
  return TRUE;
}

// A brush is a system colour brush, or a colour index plus one as a class
// background gives it.
int FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
  auto found = Paints().find(dc);
  if (found == Paints().end() || !rect || !brush) return 0;
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  int colour = value >= kSysColorBrushBase ? static_cast<int>(value - kSysColorBrushBase)
                                           : static_cast<int>(value) - 1;
  int width = rect->right > rect->left ? rect->right - rect->left : 0;
  if (colour == COLOR_HIGHLIGHT) found->second.highlight += width;
  if (colour == COLOR_WINDOW) found->second.rest += width;
  return 1;
}

int FrameRect(HDC dc, const RECT *rect, HBRUSH brush) {
  return Paints().count(dc) && rect && brush ? 1 : 0;
}

HBRUSH GetSysColorBrush(int index) {
  return index >= 0 && index <= 30 ? reinterpret_cast<HBRUSH>(kSysColorBrushBase + index) : nullptr;
}

// The screen's device context; the screen has 96 dots per inch.
const uintptr_t kScreenDc = 0x5D000;
HDC GetDC(HWND window) {
  return window ? nullptr : reinterpret_cast<HDC>(kScreenDc);
}
int ReleaseDC(HWND, HDC dc) {
  return dc == reinterpret_cast<HDC>(kScreenDc) ? 1 : 0;
}
int GetDeviceCaps(HDC dc, int index) {
  return dc == reinterpret_cast<HDC>(kScreenDc) && index == LOGPIXELSY ? 96 : 0;
}

HGDIOBJ GetStockObject(int index) {
  return index == DEFAULT_GUI_FONT ? reinterpret_cast<HGDIOBJ>(0x5B000 + index) : nullptr;
}

}  // extern "C"

// Finding the program's windows, as a second start of the program looks
// for the first one's, and the shutdown's questions to them.
extern "C" {

// Top-level windows only, the one made last first, as on top.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  layer::Enter("FindWindowA", className);
  for (auto it = Windows().rbegin(); it != Windows().rend(); ++it) {
    const Window &w = it->second;
    if (w.parent) continue;
    if (className && strcasecmp(w.className.c_str(), className) != 0) continue;
    if (windowName && w.text != FromAnsi(windowName)) continue;
    return it->first;
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  std::vector<HWND> topLevel;
  for (auto it = Windows().rbegin(); it != Windows().rend(); ++it)
    if (!it->second.parent) topLevel.push_back(it->first);
  for (HWND window : topLevel)
    if (layer::IsWindowHandle(window) && !callback(window, lParam)) break;
  return TRUE;
}

// A window belongs to this process's one thread, or to the one thread of
// the process a test gave it to.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  auto it = Windows().find(window);
  if (it == Windows().end()) {
    if (processId) *processId = 0;
    return 0;
  }
  DWORD owner = it->second.processId;
  if (processId) *processId = owner ? owner : static_cast<DWORD>(getpid());
  return owner ? owner + 1 : 1;
}

BOOL IsWindowVisible(HWND window) {
  auto it = Windows().find(window);
  return it != Windows().end() && (it->second.style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  auto it = Windows().find(window);
  return it != Windows().end() && it->second.minimised ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window) {
  layer::Enter("SetForegroundWindow", nullptr, {reinterpret_cast<uintptr_t>(window)});
  return layer::IsWindowHandle(window) ? TRUE : FALSE;
}

BOOL ShutdownBlockReasonCreate(HWND window, LPCWSTR reason) {
  if (layer::Enter("ShutdownBlockReasonCreate", Logged(reason).c_str(),
                   {reinterpret_cast<uintptr_t>(window)}))
    return FALSE;
  auto it = Windows().find(window);
  if (it == Windows().end() || !reason) {
    SetLastError(it == Windows().end() ? 1400 : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  it->second.shutdownReason = reason;
  return TRUE;
}

BOOL ShutdownBlockReasonDestroy(HWND window) {
  layer::Enter("ShutdownBlockReasonDestroy", nullptr, {reinterpret_cast<uintptr_t>(window)});
  auto it = Windows().find(window);
  if (it == Windows().end()) {
    SetLastError(1400);
    return FALSE;
  }
  it->second.shutdownReason.clear();
  return TRUE;
}

}  // extern "C"
