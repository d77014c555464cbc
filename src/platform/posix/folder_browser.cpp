// The folder browser and its item lists. The browser runs its own loop on
// the calling thread: it tells its callback when it is ready and each time
// the selection changes, takes BFFM_SETSELECTIONA and BFFM_ENABLEOK from
// it, accepts OK only while OK is enabled, and hands a typed name that does
// not resolve to the callback, which may keep the browser open. Names are
// typed in the system's code page; the edit field holds them in UTF-16,
// and the browser opened by SHBrowseForFolderW hands them on in UTF-16
// (BFFM_VALIDATEFAILEDW), the one by SHBrowseForFolderA in the code page.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "layer.h"

// An item list names one item of the shell: a folder, or an item without a
// file-system path.
struct _ITEMIDLIST {
  bool isVirtual;
  std::string path;
};

namespace {

std::set<const ITEMIDLIST *> &LiveItems() {
  static std::set<const ITEMIDLIST *> items;
  return items;
}

LPITEMIDLIST NewItem(bool isVirtual, const std::string &path) {
  LPITEMIDLIST item = new ITEMIDLIST{isVirtual, path};
  LiveItems().insert(item);
  return item;
}

void FreeItem(LPITEMIDLIST item) {
  if (LiveItems().erase(item)) delete item;
}

bool IsFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(layer::HostPath(path.c_str()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder's path as the shell gives it: no trailing separator but at a
// root. The trail byte of a double-byte character is not a separator.
std::string Normalized(std::string path) {
  while (path.size() > 1 && layer::EndsInSeparator(path) && path[path.size() - 2] != ':') path.pop_back();
  return path;
}

// A folder the user names is made absolute before it is selected, as the
// shell only ever selects a full path: a relative name means the current
// folder, and "." and ".." parts are taken away. The separators become '/'
// (HostPath leaves a 0x5C that is a trail byte, and '/' is never one).
// False when the current folder cannot be found.
bool Absolute(const std::string &typed, std::string *path) {
  std::string host = layer::HostPath(typed.c_str());
  if (host.empty() || host[0] != '/') {
    char *current = getcwd(nullptr, 0);
    if (!current) return false;
    host = std::string(current) + "/" + host;
    free(current);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= host.size()) {
    size_t end = host.find('/', start);
    if (end == std::string::npos) end = host.size();
    std::string part = host.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  path->clear();
  for (const std::string &part : parts) *path += "/" + part;
  if (path->empty()) *path = "/";
  return true;
}

// The folder the user names, made absolute; false when it names no folder.
bool NamedFolder(const std::string &typed, std::string *path) {
  return !typed.empty() && Absolute(typed, path) && IsFolder(*path);
}

std::string DisplayName(const std::string &path) {
  size_t slash = layer::LastSeparator(path);
  if (slash == std::string::npos || slash + 1 == path.size()) return path;
  return path.substr(slash + 1);
}

struct Browser {
  HWND window;
  HWND edit;
  BFFCALLBACK callback;
  LPARAM data;
  bool unicode;  // opened by SHBrowseForFolderW
  std::u16string title;
  bool hasSelection;
  bool selectionVirtual;
  std::string selection;
  bool okEnabled;
};

Browser *g_Open = nullptr;

// COM on the calling thread: initialised once or more, each time matched by
// CoUninitialize. The browser's documentation requires it, so the browser
// here does not open without it.
int g_ComInitialised = 0;

layer::BrowserView ViewOf(const Browser &b) {
  return {b.title, b.selectionVirtual ? std::string() : b.selection, layer::WindowText(b.edit), b.okEnabled,
          b.unicode};
}

// A new selection: the edit field shows its name, then the callback hears
// of it with an item list that lives only for the call.
void Select(Browser &b, bool isVirtual, const std::string &path) {
  b.hasSelection = true;
  b.selectionVirtual = isVirtual;
  b.selection = isVirtual ? std::string() : Normalized(path);
  if (b.edit)
    layer::SetWindowTextOf(b.edit, isVirtual ? u"" : layer::Widen(CP_ACP, DisplayName(b.selection)));
  if (!b.callback) return;
  LPITEMIDLIST item = NewItem(isVirtual, b.selection);
  b.callback(b.window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item), b.data);
  FreeItem(item);
}

LRESULT CALLBACK BrowserProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_Open) return 0;
  if (message == BFFM_ENABLEOK) g_Open->okEnabled = lParam != 0;
  // A path that names no folder leaves the selection as it was.
  if (message == BFFM_SETSELECTIONA && wParam && lParam) {
    std::string path = reinterpret_cast<const char *>(lParam);
    if (IsFolder(path)) Select(*g_Open, false, path);
  }
  return 0;
}

// What OK chooses: the selection while the edit field still shows its
// name, else the folder the typed name resolves to, absolute or inside the
// selection; false when it resolves to none.
// The edit field's text in the system's code page, as paths are named.
std::string EditText(const Browser &b) {
  return layer::Narrow(CP_ACP, layer::WindowText(b.edit));
}

bool Resolve(const Browser &b, std::string *chosen, bool *isVirtual) {
  std::string typed = EditText(b);
  *isVirtual = false;
  if (!b.edit || typed.empty() ||
      (b.hasSelection && typed == DisplayName(b.selection) && !b.selectionVirtual)) {
    if (!b.hasSelection) return false;
    *isVirtual = b.selectionVirtual;
    *chosen = b.selection;
    return true;
  }
  bool absolute = typed[0] == '/' || typed[0] == '\\' || (typed.size() > 1 && typed[1] == ':');
  std::string path = absolute ? typed : b.selection + "/" + typed;
  if (!IsFolder(path)) return false;
  *chosen = Normalized(path);
  return true;
}

// Tells the callback of a typed name that does not resolve, in the
// character set the browser was opened in. False when the browser is to
// close: the callback's nonzero answer keeps it open.
bool Validate(const Browser &b, UINT flags) {
  if (!(flags & BIF_VALIDATE) || !b.callback) return true;
  if (b.unicode) {
    std::u16string typed = layer::WindowText(b.edit);
    return b.callback(b.window, BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(typed.c_str()), b.data) != 0;
  }
  std::string typed = EditText(b);
  return b.callback(b.window, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(typed.c_str()), b.data) != 0;
}

// What SHBrowseForFolderA and SHBrowseForFolderW both take, the title in
// UTF-16 and the display name's buffer in either character set.
struct BrowseRequest {
  HWND owner;
  std::u16string title;
  UINT flags;
  BFFCALLBACK callback;
  LPARAM data;
  bool unicode;
  LPSTR displayName;
  LPWSTR displayNameW;
};

LPITEMIDLIST Browse(const BrowseRequest &request);

// The browser's own loop: the callback hears of it, the front takes the
// user's steps, and OK returns the chosen item.
LPITEMIDLIST Browse(const BrowseRequest &request) {
  if (g_Open || g_ComInitialised == 0) return nullptr;
  Browser b = {};
  b.window =
      layer::CreateWindowWithProcedure(BrowserProcedure, "#32770", request.owner, 0, u"", request.unicode);
  b.edit = (request.flags & BIF_EDITBOX)
               ? layer::CreateWindowWithProcedure(nullptr, "Edit", b.window, 0x3744, u"", request.unicode)
               : nullptr;
  b.callback = request.callback;
  b.data = request.data;
  b.unicode = request.unicode;
  b.title = request.title;
  b.okEnabled = true;
  g_Open = &b;

  layer::Front &front = layer::CurrentFront();
  front.BrowserOpened(ViewOf(b));
  if (b.callback) b.callback(b.window, BFFM_INITIALIZED, 0, b.data);

  LPITEMIDLIST result = nullptr;
  std::string chosen;
  for (bool open = true; open;) {
    layer::BrowserStep step = front.NextBrowserStep(ViewOf(b));
    switch (step.kind) {
      case layer::BrowserStep::Select: {
        std::string folder;
        if (NamedFolder(step.text, &folder)) Select(b, false, folder);
        break;
      }
      case layer::BrowserStep::SelectVirtual:
        Select(b, true, "");
        break;
      case layer::BrowserStep::Type:
        if (b.edit) layer::SetWindowTextOf(b.edit, layer::Widen(CP_ACP, step.text));
        break;
      case layer::BrowserStep::Cancel:
        open = false;
        break;
      case layer::BrowserStep::Submit: {
        std::string folder;
        if (NamedFolder(step.text, &folder)) {
          Select(b, false, folder);
        } else if (b.edit) {
          layer::SetWindowTextOf(b.edit, layer::Widen(CP_ACP, step.text));
          open = Validate(b, request.flags);
          break;
        }
      }
        [[fallthrough]];
      case layer::BrowserStep::Ok: {
        if (!b.okEnabled) break;
        bool isVirtual = false;
        if (Resolve(b, &chosen, &isVirtual)) {
          result = NewItem(isVirtual, chosen);
          std::string name = isVirtual ? std::string("Network") : DisplayName(chosen);
          if (request.displayName) {
            name = name.substr(0, MAX_PATH - 1);
            memcpy(request.displayName, name.c_str(), name.size() + 1);
          }
          if (request.displayNameW) {
            std::u16string wide = layer::Widen(CP_ACP, name).substr(0, MAX_PATH - 1);
            wide.copy(request.displayNameW, wide.size());
            request.displayNameW[wide.size()] = 0;
          }
          open = false;
        } else {
          open = Validate(b, request.flags);
        }
        break;
      }
    }
  }
  g_Open = nullptr;
  layer::DestroyWindowHandle(b.window);
  front.BrowserClosed(result ? chosen : std::string());
  return result;
}

}  // namespace

namespace layer {

int LiveItemCount() {
  return static_cast<int>(LiveItems().size());
}

}  // namespace layer

extern "C" {

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (layer::Enter("SHBrowseForFolderA", info ? info->lpszTitle : nullptr,
                   {info ? reinterpret_cast<uintptr_t>(info->hwndOwner) : 0u, info ? info->ulFlags : 0u}))
    return nullptr;
  if (!info) return nullptr;
  return Browse({info->hwndOwner, layer::Widen(CP_ACP, info->lpszTitle ? info->lpszTitle : ""), info->ulFlags,
                 info->lpfn, info->lParam, false, info->pszDisplayName, nullptr});
}

LPITEMIDLIST SHBrowseForFolderW(LPBROWSEINFOW info) {
  std::u16string title = info && info->lpszTitle ? info->lpszTitle : u"";
  if (layer::Enter("SHBrowseForFolderW", layer::ToUtf8(title).c_str(),
                   {info ? reinterpret_cast<uintptr_t>(info->hwndOwner) : 0u, info ? info->ulFlags : 0u}))
    return nullptr;
  if (!info) return nullptr;
  return Browse(
      {info->hwndOwner, title, info->ulFlags, info->lpfn, info->lParam, true, nullptr, info->pszDisplayName});
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path) {
  bool failed = layer::Enter("SHGetPathFromIDListA", item ? item->path.c_str() : nullptr);
  if (!path) return FALSE;
  path[0] = '\0';
  if (failed || !item || item->isVirtual || item->path.size() >= MAX_PATH) return FALSE;
  memcpy(path, item->path.c_str(), item->path.size() + 1);
  return TRUE;
}

void CoTaskMemFree(LPVOID memory) {
  layer::Enter("CoTaskMemFree", nullptr, {reinterpret_cast<uintptr_t>(memory)});
  FreeItem(static_cast<LPITEMIDLIST>(memory));
}

}  // extern "C"

extern "C" {

HRESULT CoInitializeEx(LPVOID, DWORD coInit) {
  if (layer::Enter("CoInitializeEx", nullptr, {coInit}))
    return static_cast<HRESULT>(0x8000FFFFL);  // E_UNEXPECTED
  return g_ComInitialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize(void) {
  layer::Enter("CoUninitialize", nullptr);
  if (g_ComInitialised > 0) --g_ComInitialised;
}

}  // extern "C"
