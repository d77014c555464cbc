// Copies one update file into the game's folder, chunk by chunk, keeping
// the thread's windows served between chunks.
#pragma once

#include "platform/win32.h"
#include "update/copy_progress.h"

// True when the target has become a complete copy of the source. On
// failure the user has been told why, and the target holds its previous
// bytes: the copy is written beside it and replaces it only when complete.
// A progress, when given, is told the bytes of each written chunk and is
// closed before any message of the copy.
bool CopyUpdateFile(const char *targetPath, const char *sourcePath, CopyProgress *progress = nullptr);

// The same for a source the run has kept open since it checked its bytes:
// the copy reads it from its start through that handle, which it takes
// over and closes, before any message and when the copy ends.
bool CopyCheckedFile(const char *targetPath, HANDLE checkedSource, CopyProgress *progress = nullptr);
