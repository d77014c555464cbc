/*
 * Builds the game executable's path in a folder from the profile's name and tests whether an entry
 * exists there.
 */
#include "game_folder.h"

#include "frontend/product_profile.h"
#include "platform/win32.h"
#include "shared/paths.h"

bool GameExecutablePath(char *out, size_t room, const char *folder) {
  char name[MAX_PATH];
  if (!ConcatPath(name, sizeof name, Profile().GameName, ".exe", "")) {
    // A zero-byte buffer is left untouched.
    if (room) out[0] = '\0';
    return false;
  }
  return JoinPath(out, room, folder, name);
}

bool HoldsGameExecutable(const char *folder) {
  char tested[MAX_PATH];
  return GameExecutablePath(tested, sizeof tested, folder) && EntryExists(tested);
}
