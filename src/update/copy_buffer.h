// The one buffer every copy and every check of an update file reads into,
// for the life of the process: no allocation per file. Each read fills at
// most kChunkBytes, 4 bytes less than the buffer holds.
#pragma once

#include "platform/win32.h"

const DWORD kCopyBufferBytes = 65536;
const DWORD kChunkBytes = 65532;

extern char g_CopyBuffer[kCopyBufferBytes];
