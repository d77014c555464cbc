#include "window_report.h"

#include <commctrl.h>
#include <stdlib.h>

#include "folder_tree.h"
#include "transcript.h"
#include "utf8.h"

namespace {

// Long enough for a stuck program to count as stuck, short enough that a
// scenario fails well within its time.
const UINT kReplyTimeoutMs = 5000;

struct ChildSearch {
  HWND parent;
  std::vector<Control> *controls;
};

BOOL CALLBACK AddChild(HWND child, LPARAM lParam) {
  ChildSearch *search = reinterpret_cast<ChildSearch *>(lParam);
  if (GetParent(child) != search->parent || !IsWindowVisible(child)) return TRUE;
  Control control;
  control.window = child;
  control.className = ClassOf(child);
  control.id = GetDlgCtrlID(child);
  control.text = TextOf(child);
  control.style = GetWindowLongA(child, GWL_STYLE);
  control.enabled = IsWindowEnabled(child) != FALSE;
  search->controls->push_back(control);
  return TRUE;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string DescribeControl(const Control &control, HWND focus) {
  if (control.className == "Static" && (control.style & SS_TYPEMASK) == SS_ICON) {
    // Which icon it is cannot be read from another process; whether it
    // holds one can.
    DWORD_PTR icon = 0;
    SendMessageTimeoutW(control.window, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &icon);
    return "  Static " + std::to_string(control.id) + (icon ? " icon" : " no icon");
  }
  if (control.className == "SysTreeView32") return "  tree " + Quoted(SelectedItemText(control.window));
  std::string line = "  " + control.className + " " + std::to_string(control.id) + " " + Quoted(control.text);
  if (control.className == "Button") {
    LONG type = control.style & BS_TYPEMASK;
    if (type == BS_DEFPUSHBUTTON) line += " default";
    if (type == BS_GROUPBOX) line += " groupbox";
  }
  if (control.className == "Edit" && (control.style & ES_READONLY)) line += " readonly";
  if (!control.enabled) line += " disabled";
  if (control.window == focus) line += " focus";
  return line;
}

// A window of the program's own class: whether it stays on top, whether it
// has a close box, and whether it stands in the middle of the screen.
std::string DescribeFrame(HWND window) {
  LONG style = GetWindowLongA(window, GWL_STYLE);
  LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  std::string line = "  frame";
  line += exStyle & WS_EX_TOPMOST ? " topmost" : " not-topmost";
  line += style & WS_SYSMENU ? " close-box" : " no-close-box";
  RECT area;
  if (GetWindowRect(window, &area)) {
    int left = area.left, right = GetSystemMetrics(SM_CXSCREEN) - area.right;
    int top = area.top, bottom = GetSystemMetrics(SM_CYSCREEN) - area.bottom;
    line += abs(left - right) <= 1 && abs(top - bottom) <= 1 ? " centred" : " off-centre";
  }
  return line;
}

}  // namespace

std::string ClassOf(HWND window) {
  wchar_t name[256];
  int length = GetClassNameW(window, name, sizeof name / sizeof name[0]);
  return ToUtf8(name, length > 0 ? length : 0);
}

// Through the Unicode message, so that the text reads the same whether the
// window was made by an ANSI or a Unicode call, in any code page. The length
// it answers may exceed the text (for a window made by an ANSI call it can be
// the bytes' count); the count copied is the text's.
std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &length))
    return "<no answer>";
  std::vector<wchar_t> text(length + 1);
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kReplyTimeoutMs, &copied))
    return "<no answer>";
  return ToUtf8(text.data(), copied < text.size() ? copied : text.size() - 1);
}

std::vector<Control> ControlsOf(HWND window) {
  std::vector<Control> controls;
  ChildSearch search = {window, &controls};
  EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&search));
  return controls;
}

bool FindControl(HWND window, int id, Control *found) {
  for (const Control &control : ControlsOf(window)) {
    if (control.id == id) {
      *found = control;
      return true;
    }
  }
  return false;
}

void Describe(Transcript &transcript, HWND window) {
  std::string line = "window " + Quoted(TextOf(window)) + " class " + ClassOf(window) + " owner ";
  HWND owner = GetWindow(window, GW_OWNER);
  line += owner ? Quoted(TextOf(owner)) : "none";
  transcript.Line(line);
  if (ClassOf(window) != "#32770") transcript.Line(DescribeFrame(window));
  HWND focus = FocusOf(window);
  for (const Control &control : ControlsOf(window)) transcript.Line(DescribeControl(control, focus));
}
