#include "single_run.h"

#include "frontend/product_profile.h"
#include "shared/paths.h"
#include "shared/screen_text.h"

namespace {

// The mutex is the session's; the window class is the same name without
// the namespace.
const char kNamespace[] = "Local\\";
const size_t kNamespaceLength = sizeof kNamespace - 1;

// The running updater's frontmost window, found among the windows of its
// process: a question, the dialog, the folder browser or the progress
// window. EnumWindows goes from the top of the screen down.
struct Search {
  DWORD processId;
  HWND marker;
  HWND found;
};

BOOL CALLBACK TakeFrontmost(HWND window, LPARAM lParam) {
  Search *search = reinterpret_cast<Search *>(lParam);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId || window == search->marker || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

LRESULT CALLBACK MarkerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultWindowProcedure(window, message, wParam, lParam);
}

}  // namespace

SingleRun::SingleRun() {
  // "Update.<maker folder>.<game name>" in the player's session. The
  // profile's names are ASCII and hold no backslash, as a name here must not.
  char game[MAX_PATH];
  if (!ConcatPath(game, sizeof game, Profile().MakerFolder, ".", Profile().GameName) ||
      !ConcatPath(name_, sizeof name_, kNamespace, "Update.", game))
    return;
  mutex_ = CreateMutexA(nullptr, FALSE, name_);
  if (!mutex_) return;
  const char *className = name_ + kNamespaceLength;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    claimed_ = false;
    Search search = {0, FindWindowA(className, nullptr), nullptr};
    if (!search.marker || !GetWindowThreadProcessId(search.marker, &search.processId)) return;
    EnumWindows(TakeFrontmost, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return;
    // Asked without waiting: the running one may be busy for seconds with a
    // flush or a file a scanner holds, and this start is to end at once.
    if (IsIconic(search.found)) ShowWindowAsync(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
    return;
  }
  marker_.Create(className, MarkerProcedure);
}

SingleRun::~SingleRun() {
  marker_.Destroy();
  if (mutex_) CloseHandle(mutex_);
}
