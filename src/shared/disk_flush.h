// Putting a file's written bytes on the disk. FlushFileBuffers waits for
// the disk and empties its write cache, which takes seconds for a large
// file on a hard disk or a USB stick; a flush cannot be cut into steps
// without paying that fixed cost again at every step. So each file is
// flushed once, on a worker thread, while the program's thread serves
// every message that arrives: its windows are painted and Windows' own
// questions answered. Nothing else runs on the worker.
#pragma once

#include "platform/win32.h"

// FlushFileBuffers(file), with the thread's windows served meanwhile. Where
// no thread can be started the flush runs here, as a plain call. On
// failure the last error is the flush's.
BOOL FlushServingWindows(HANDLE file);
