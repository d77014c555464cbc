// Checks that an update file beside the updater is the one the update was
// built with: a download cut short, a damaged file, or a file of another
// update kept in the same folder is refused before anything is written.
#pragma once

#include "frontend/product_profile.h"
#include "update/copy_progress.h"

// True when the file at path has the size and SHA-256 digest the build took
// of it. It is read in chunks, one message of the thread served after
// each; the progress, when given, is told the bytes of each chunk. When the
// file differs, or cannot be read whole, the progress is closed and the
// player is told which file it is (by its name in the update's list), and
// false is returned.
bool VerifyUpdateFile(const char *path, const char *name, const UpdateFileDigest &expected,
                      CopyProgress *progress = nullptr);
