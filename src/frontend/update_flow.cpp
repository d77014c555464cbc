// The entry point and the order of a run: find the maker data folder, ask
// the save-data question, probe the installation, choose or confirm the
// game folder, then show the confirmation dialog, inside which the update
// runs. The exit code is -1 without an application-data folder, 0 when the
// user declines at the save-data question, and 1 for every other end, a
// second start while the game is being updated among them.
#include "detect/install_state.h"
#include "frontend/confirm_dialog.h"
#include "frontend/dll_search.h"
#include "frontend/folder_selection.h"
#include "frontend/language.h"
#include "frontend/product_profile.h"
#include "frontend/single_run.h"
#include "platform/win32.h"
#include "shared/messages.h"
#include "shared/paths.h"
#include "shared/run_log.h"
#include "shared/screen_text.h"
#include "shared/show_message.h"
#include "shared/updater_state.h"

namespace {

// The user's application-data folder, else the common one; never created.
bool FindAppDataFolder(char *folder) {
  return SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, FALSE) ||
         SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE);
}

// Appends "\<maker folder>\" to the application-data folder, so that the
// installer's settings file is this folder followed by its file name.
bool CompleteMakerDataFolder() {
  char *folder = g_State.MakerDataFolder;
  size_t used = static_cast<size_t>(lstrlenA(folder));
  size_t added = static_cast<size_t>(lstrlenA(Profile().MakerFolder)) + 2;
  if (used + added + 1 > sizeof g_State.MakerDataFolder || added + 1 > 1024) return false;
  wsprintfA(folder + used, "\\%s\\", Profile().MakerFolder);
  return true;
}

// The run from the second start's check to the dialog's end: its exit code.
int RunUpdater() {
  // A second start while the game is being updated ends here, having shown
  // nothing but the first one's window, brought to the front.
  SingleRun run;
  if (!run.Claimed()) {
    run_log::Line("another start of the updater is running: its window was brought to the front");
    return 1;
  }

  if (!FindAppDataFolder(g_State.MakerDataFolder)) {
    run_log::Line("no application-data folder, neither the user's nor the common one");
    ShowMessage(kNoAppDataFolder, MB_ICONERROR);
    return -1;
  }
  run_log::Line("application-data folder: %s", g_State.MakerDataFolder);

  // Only an explicit No stops the run here.
  if (ShowMessage(SaveDataQuestionText(), MB_ICONQUESTION | MB_YESNO) == IDNO) return 0;

  // The maker's folder name comes from the profile and fits with room to
  // spare; should it ever not, no settings file can be named, and the game
  // counts as not installed.
  g_State.State = CompleteMakerDataFolder() ? ProbeInstallState(Profile().GameName) : NotInstalled;

  switch (g_State.State) {
    case NotInstalled:
      if (!SelectGameFolder()) return 1;
      break;
    case UpdatePending:
      break;
    case AlreadyUpdated:
      // Only an explicit Yes goes on here.
      if (ShowMessage(OverwriteQuestionText(), MB_YESNO) != IDYES) return 1;
      break;
  }

  ShowDialogBox(g_State.Instance, "PATCH", PatchDialogProc);
  return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  // A drive without a disk (an empty card reader or DVD drive named by the
  // settings) fails its call instead of bringing up the system's box.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  RestrictDllSearch();
  g_State.Instance = instance;
  // Before the first window, so that every window of the run shows one
  // language.
  UseLanguage(ChooseLanguage(commandLine));
  run_log::Start(commandLine);
  int exitCode = RunUpdater();
  run_log::Stop(exitCode);
  return exitCode;
}
