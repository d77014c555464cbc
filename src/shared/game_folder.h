// The game's folder: the one that holds the game executable, the profile's
// game name with ".exe". A folder of that name passes as well as a file.
#pragma once

#include <stddef.h>

// "<folder>\<game name>.exe" into out, a buffer of `room` bytes. False, with
// out emptied, when it would not fit: such a folder is never the game's.
bool GameExecutablePath(char *out, size_t room, const char *folder);

// True when the folder holds the game executable, looked for by a path of
// at most MAX_PATH bytes.
bool HoldsGameExecutable(const char *folder);
