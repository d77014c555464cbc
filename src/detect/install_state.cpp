#include "install_state.h"

#include "frontend/product_profile.h"
#include "platform/win32.h"
#include "shared/game_folder.h"
#include "shared/paths.h"
#include "shared/run_log.h"
#include "shared/win32_handles.h"

namespace {

// What examining one copy tells: whether it opened, and the low 32 bits of
// its size.
struct CopyFacts {
  bool opened;
  DWORD size;
};

// Opens the copy for reading without sharing, only to learn its size.
CopyFacts Examine(const char *path) {
  FileHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr));
  if (!file.IsOpen()) return {false, 0};
  return {true, GetFileSize(file.Get(), nullptr)};
}

// True for a text of nothing but spaces and tabs, the empty text included.
bool IsBlank(const char *text) {
  while (*text == ' ' || *text == '\t') ++text;
  return *text == '\0';
}

// Two copies match when both opened with equal sizes, or neither opened.
bool Match(const CopyFacts &a, const CopyFacts &b) {
  if (a.opened != b.opened) return false;
  return !a.opened || a.size == b.size;
}

// Whether one update file's copy in the install folder is in place. A path
// that does not fit its buffer cannot show that it is: the file counts as
// still to be updated, and the update run forms its own paths.
bool CopyInPlace(const char *name) {
  char installCopy[MAX_PATH];
  if (!JoinPath(installCopy, sizeof installCopy, g_State.InstallFolder, name)) {
    run_log::Line("update pending: the path of %s in the install folder is too long to look at", name);
    return false;
  }
  if (!EntryExists(installCopy)) {
    run_log::Line("update pending: the game folder has no %s", name);
    return false;
  }

  char updaterFolder[kUpdaterFolderRoom];
  char updaterCopy[kUpdaterFolderRoom];
  if (!FindUpdaterFolder(updaterFolder) || !JoinPath(updaterCopy, sizeof updaterCopy, updaterFolder, name)) {
    run_log::Line("update pending: the path of the update's %s is too long to look at", name);
    return false;
  }

  CopyFacts installed = Examine(installCopy);
  CopyFacts delivered = Examine(updaterCopy);
  if (Match(installed, delivered)) return true;
  if (installed.opened && delivered.opened)
    run_log::Line(
        "update pending: %s differs in size (the game's copy %u bytes, the update's %u, low 32 bits)", name,
        static_cast<unsigned>(installed.size), static_cast<unsigned>(delivered.size));
  else
    run_log::Line("update pending: %s could be opened only %s", name,
                  installed.opened ? "in the game folder" : "beside the updater");
  return false;
}

}  // namespace

InstallState ProbeInstallState(const char *gameName) {
  // A settings path that would not fit cannot be read: the game then counts
  // as not installed and the user chooses its folder.
  char settingsPath[MAX_PATH];
  if (!ConcatPath(settingsPath, sizeof settingsPath, g_State.MakerDataFolder, gameName, ".ini"))
    return NotInstalled;
  if (!EntryExists(settingsPath)) {
    run_log::Line("not installed: the installer's settings file %s is not there", settingsPath);
    return NotInstalled;
  }

  // Only the low 8 bits of the value say whether the game is installed.
  UINT isInstallValue = GetPrivateProfileIntA("INSTALL", "IsInstall", -1, settingsPath);
  BYTE isInstall = static_cast<BYTE>(isInstallValue);
  if (isInstall != 1) {
    run_log::Line("not installed: %s says IsInstall=%d", settingsPath, static_cast<int>(isInstallValue));
    return NotInstalled;
  }

  // One byte more than the folder may use, so that a longer value shows
  // itself instead of being cut to a folder the installer never named.
  DWORD length = GetPrivateProfileStringA("INSTALL", "InstallFold", "", g_State.InstallFolder,
                                          kInstallFolderLimit + 1, settingsPath);
  // An empty or blank folder names no place: the update would be written
  // under the root of the current drive. A folder without the game names a
  // game that was moved, or removed with its settings left behind. The user
  // chooses the folder then, as in the browser, which takes only a folder
  // that holds the game.
  if (length >= static_cast<DWORD>(kInstallFolderLimit) || IsBlank(g_State.InstallFolder) ||
      !HoldsGameExecutable(g_State.InstallFolder)) {
    run_log::Line("not installed: %s names the install folder \"%s\", which %s", settingsPath,
                  length >= static_cast<DWORD>(kInstallFolderLimit) ? "(cut)" : g_State.InstallFolder,
                  length >= static_cast<DWORD>(kInstallFolderLimit) ? "is too long"
                  : IsBlank(g_State.InstallFolder)                  ? "is empty"
                                                                    : "does not hold the game");
    g_State.InstallFolder[0] = '\0';
    return NotInstalled;
  }
  run_log::Line("installed: %s says IsInstall=1, InstallFold=%s", settingsPath, g_State.InstallFolder);

  // The walk stops at the first file that is not in place.
  for (const char *const *name = Profile().UpdateFiles; **name; ++name)
    if (!CopyInPlace(*name)) return UpdatePending;
  run_log::Line("already updated: every update file's copy in the game folder has the update's size");
  return AlreadyUpdated;
}
