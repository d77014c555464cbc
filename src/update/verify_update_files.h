// Checks that an update file beside the updater is the one the update was
// built with: a download cut short, a damaged file, or a file of another
// update kept in the same folder is refused before anything is written.
#pragma once

#include "frontend/product_profile.h"
#include "platform/win32.h"
#include "update/copy_progress.h"

// True when the open file, read from its start, has the size and SHA-256
// digest the build took of it. It is read in chunks; the thread's waiting
// messages are served about every 10 ms. The progress, when given, is told
// the bytes of each chunk. When the file differs, or cannot be read whole,
// the progress is closed and the player is told which file it is (by its
// name in the update's list), and false is returned. The file is left open,
// its position wherever the reading stopped.
bool VerifyUpdateFile(HANDLE file, const char *name, const UpdateFileDigest &expected,
                      CopyProgress *progress = nullptr);
