/*
 * Prepares and cleans up each test's world. SetUp resets the layer, clears the global state,
 * selects the test profile in Japanese, creates the folders, and points APPDATA and the module
 * path into the scratch folder. TearDown checks for leaked handles, then restores the profile and
 * language.
 */
#include "support/updater_fixture.h"

#include <stdlib.h>
#include <string.h>

#include "frontend/product_profile.h"
#include "platform/win32.h"
#include "shared/updater_state.h"
#include "support/test_profile.h"

void UpdaterTest::SetUp() {
  testctl::Reset();
  // Zeroes the process-wide state so nothing from an earlier test carries over.
  memset(&g_State, 0, sizeof g_State);
  UseProfile(&TestProfile);
  UseLanguage(Language::Japanese);
  MakeFolder(MakerFolder());
  MakeFolder(GameFolder());
  MakeFolder(UpdateFolder());
  setenv("APPDATA", AppData().c_str(), 1);
  // Removed so no value from the host's environment reaches the program.
  unsetenv("PROGRAMDATA");
  testctl::SetModulePath(UpdateFolder() + "/update.exe");
}

void UpdaterTest::TearDown() {
  // Checked before Reset, while the layer still counts this test's handles.
  EXPECT_EQ(testctl::OpenHandles(), 0) << "a handle was left open";
  UseProfile(nullptr);
  UseLanguage(Language::Japanese);
  testctl::Reset();
}

void UpdaterTest::WriteSettings(const std::string &text) {
  WriteBytes(SettingsPath(), text);
}

void UpdaterTest::WriteInstalledSettings() {
  WriteSettings("[INSTALL]\r\nIsInstall=1\r\nInstallFold=" + GameFolder() + "\r\n");
  WriteGameFile("lumireth.exe", "MZ");
}

void UpdaterTest::WriteGameFile(const std::string &name, const std::string &bytes) {
  WriteBytes(GamePath(name), bytes);
}

void UpdaterTest::WriteUpdateFile(const std::string &name, const std::string &bytes) {
  WriteBytes(UpdatePath(name), bytes);
}

std::string UpdaterTest::GameFolderSnapshot() const {
  std::string snapshot;
  for (const std::string &name : FolderEntries(GameFolder())) {
    std::string path = GamePath(name);
    DWORD attributes = GetFileAttributesA(path.c_str());
    snapshot += name + " " + std::to_string(attributes) + " ";
    // Only files are read; a folder's entry shows "(folder)" in place of bytes.
    snapshot += (attributes & FILE_ATTRIBUTE_DIRECTORY) ? "(folder)" : "[" + ReadBytes(path) + "]";
    snapshot += "\n";
  }
  return snapshot;
}
