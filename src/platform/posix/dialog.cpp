// Modal dialogs. The dialog procedure gets WM_INITDIALOG, then the user's
// commands as WM_COMMAND, until it calls EndDialog. EndDialog hides the
// dialog at once; the dialog is destroyed only after the handler that
// called it has returned, and DialogBoxParamA returns after that. The
// template's texts are Unicode, as a resource's are: the Unicode call shows
// them as they are, the ANSI call makes an ANSI dialog whose texts pass
// through the system's code page, as on Windows.
#include <vector>

#include "layer.h"

namespace {

struct OpenDialog {
  HWND window;
  const layer::DialogTemplate *source;
  DLGPROC procedure;
  bool ended;
  INT_PTR result;
};

std::vector<OpenDialog> &OpenDialogs() {
  static std::vector<OpenDialog> dialogs;
  return dialogs;
}

OpenDialog *FindOpen(HWND window) {
  for (OpenDialog &d : OpenDialogs())
    if (d.window == window) return &d;
  return nullptr;
}

layer::DialogView ViewOf(HWND window, const layer::DialogTemplate &t) {
  layer::DialogView view;
  view.title = layer::WindowText(window);
  view.unicode = layer::IsUnicodeWindow(window);
  for (int i = 0; i < t.controlCount; ++i) {
    const layer::DialogTemplate::Control &c = t.controls[i];
    view.controls.push_back({c.id, c.className, layer::WindowText(layer::ChildWithId(window, c.id))});
  }
  return view;
}

// The dialog's window procedure: what reaches the dialog through the
// thread's queue (a click posted before it was hidden) goes to its dialog
// procedure, as the default dialog handling passes it on.
LRESULT CALLBACK DialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  OpenDialog *d = FindOpen(window);
  return d && d->procedure ? d->procedure(window, message, wParam, lParam) : 0;
}

// A text of the template as the dialog shows it: an ANSI dialog holds it in
// the system's code page, so a character that code page lacks becomes '?'.
std::u16string TemplateText(const char *cp932, bool unicode) {
  std::u16string text = layer::Widen(932, cp932);
  return unicode ? text : layer::Widen(CP_ACP, layer::Narrow(CP_ACP, text));
}

INT_PTR ShowDialog(const char *templateName, HWND owner, DLGPROC procedure, LPARAM initParam, bool unicode) {
  const layer::DialogTemplate *t = layer::FindDialogTemplate(templateName);
  if (!t || !procedure) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return -1;
  }
  HWND window = layer::CreateWindowWithProcedure(DialogWindowProcedure, "#32770", owner, 0,
                                                 TemplateText(t->title, unicode), unicode);
  for (int i = 0; i < t->controlCount; ++i)
    layer::CreateWindowWithProcedure(nullptr, t->controls[i].className, window, t->controls[i].id,
                                     TemplateText(t->controls[i].text, unicode), unicode);
  OpenDialogs().push_back({window, t, procedure, false, 0});

  layer::Front &front = layer::CurrentFront();
  procedure(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(layer::ChildWithId(window, t->controls[0].id)),
            initParam);
  while (!FindOpen(window)->ended) {
    // The close box arrives as the cancel command, as the default dialog
    // handling sends it.
    int command = front.DialogCommand(ViewOf(window, *t));
    bool closeBox = command == 0;
    if (closeBox) command = IDCANCEL;
    procedure(window, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
              reinterpret_cast<LPARAM>(layer::ChildWithId(window, command)));
    // A procedure that does not end the dialog at the close box would keep
    // a person with no more input there for ever; this host ends it.
    OpenDialog *d = FindOpen(window);
    if (closeBox && !d->ended) {
      d->ended = true;
      d->result = IDCANCEL;
    }
  }
  INT_PTR result = FindOpen(window)->result;
  front.DialogDestroyed(ViewOf(window, *t));
  layer::DestroyWindowHandle(window);
  std::vector<OpenDialog> &dialogs = OpenDialogs();
  for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
    if (it->window == window) {
      dialogs.erase(it);
      break;
    }
  return result;
}

}  // namespace

extern "C" {

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  if (layer::Enter("DialogBoxParamA", templateName,
                   {reinterpret_cast<uintptr_t>(instance), reinterpret_cast<uintptr_t>(owner),
                    static_cast<uint64_t>(initParam)}))
    return -1;
  return ShowDialog(templateName, owner, procedure, initParam, false);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  std::string name = templateName ? layer::Narrow(CP_UTF8, templateName) : std::string();
  if (layer::Enter("DialogBoxParamW", name.c_str(),
                   {reinterpret_cast<uintptr_t>(instance), reinterpret_cast<uintptr_t>(owner),
                    static_cast<uint64_t>(initParam)}))
    return -1;
  return ShowDialog(name.c_str(), owner, procedure, initParam, true);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  layer::Enter("EndDialog", nullptr, {reinterpret_cast<uintptr_t>(dialog), static_cast<uint64_t>(result)});
  OpenDialog *d = FindOpen(dialog);
  if (!d) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return FALSE;
  }
  if (!d->ended) {
    d->ended = true;
    d->result = result;
    layer::CurrentFront().DialogEnded(ViewOf(dialog, *d->source));
  }
  return TRUE;
}

}  // extern "C"
