#include "folder_selection.h"

#include "frontend/product_profile.h"
#include "shared/game_folder.h"
#include "shared/messages.h"
#include "shared/paths.h"
#include "shared/run_log.h"
#include "shared/screen_text.h"
#include "shared/show_message.h"
#include "shared/updater_state.h"

namespace {

const char kSelected[] = "選択された";
// The browser opens with this folder selected, every time.
const char kStartFolder[] = "C:";

void SetEditField(HWND browser, const ScreenText &text) {
  if (HWND edit = FindWindowExA(browser, nullptr, "EDIT", nullptr)) SetScreenText(edit, text);
}

// The browser's own message for a typed name it cannot resolve: the browser
// is its owner, and the caption says what went wrong with the name it
// shows. The field is emptied for another try.
void RefuseTypedName(HWND browser, const ScreenText &name) {
  ShowMessageBox(browser, name, ScreenText::Own(kInvalidFolderName), MB_TOPMOST | MB_ICONWARNING);
  SetEditField(browser, ScreenText::FromSystem(""));
}

void EnableOk(HWND browser, BOOL enable) {
  SendMessageA(browser, BFFM_ENABLEOK, 0, enable);
}

void OnSelectionChanged(HWND browser, LPCITEMIDLIST item) {
  OutputDebugStringA(kSelected);
  // An item without a file-system path is never the game's folder.
  char folder[MAX_PATH];
  if (!SHGetPathFromIDListA(item, folder)) {
    EnableOk(browser, FALSE);
    return;
  }
  char tested[2048];
  if (!GameExecutablePath(tested, sizeof tested, folder)) {
    EnableOk(browser, FALSE);
    return;
  }
  OutputDebugStringA(tested);
  if (PathFileExistsA(tested)) {
    EnableOk(browser, TRUE);
    SetEditField(browser, ScreenText::FromSystem(folder));
  } else {
    EnableOk(browser, FALSE);
  }
}

}  // namespace

int CALLBACK BrowseFolderCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
  switch (message) {
    case BFFM_INITIALIZED:
      if (data) SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
      EnableOk(browser, FALSE);
      return 0;
    case BFFM_SELCHANGED:
      OnSelectionChanged(browser, reinterpret_cast<LPCITEMIDLIST>(lParam));
      return 0;
    // The name as typed, in the character set of the browser's variant.
    case BFFM_VALIDATEFAILEDA:
      RefuseTypedName(browser, ScreenText::FromSystem(reinterpret_cast<LPCSTR>(lParam)));
      return 1;  // keep the browser open
    case BFFM_VALIDATEFAILEDW:
      RefuseTypedName(browser, ScreenText::Wide(reinterpret_cast<const WCHAR *>(lParam)));
      return 1;
  }
  return 0;
}

namespace {

// COM, apartment-threaded, while the browser may be shown: its
// documentation requires it. Released as the selection ends, when it was
// initialised here.
class ComForBrowser {
 public:
  ComForBrowser()
      : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComForBrowser() {
    if (initialised_) CoUninitialize();
  }
  ComForBrowser(const ComForBrowser &) = delete;
  ComForBrowser &operator=(const ComForBrowser &) = delete;

 private:
  bool initialised_;
};

// Shows the browser until the user gives up or picks a folder; true with
// the install folder holding one that holds the game.
bool BrowseUntilChosen() {
  for (;;) {
    BROWSEINFOA info = {};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = g_State.InstallFolder;
    info.lpszTitle = Profile().BrowsePrompt;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE;
    info.lpfn = BrowseFolderCallback;
    info.lParam = reinterpret_cast<LPARAM>(kStartFolder);
    info.iImage = 0;
    LPITEMIDLIST item = BrowseForFolder(&info, ScreenText::Own(BrowsePromptText()));
    if (!item) {
      run_log::Line("folder browser: cancelled");
      g_State.InstallFolder[0] = '\0';
      return false;
    }
    BOOL hasPath = SHGetPathFromIDListA(item, g_State.InstallFolder);
    CoTaskMemFree(item);
    if (!hasPath) {
      run_log::Line("folder browser: an item without a folder's path was chosen");
      g_State.InstallFolder[0] = '\0';
      return false;
    }
    // The user may have typed another folder than the one the callback
    // tested, so the choice is tested again. A folder whose path is too long
    // to test is treated as not the game's.
    if (HoldsGameExecutable(g_State.InstallFolder)) {
      run_log::Line("folder browser: the game's folder %s was chosen", g_State.InstallFolder);
      return true;
    }
    run_log::Line("folder browser: %s was chosen, which does not hold the game", g_State.InstallFolder);
    char executable[MAX_PATH];
    if (!ConcatPath(executable, sizeof executable, Profile().GameName, ".exe", "")) executable[0] = '\0';
    ShowMessage(FilledText(kNotTheGameFolder, executable).Get(), MB_ICONERROR);
  }
}

}  // namespace

bool SelectGameFolder() {
  ComForBrowser com;
  return BrowseUntilChosen();
}
