/*
 * Defines the one process-wide buffer that update file copies read their chunks into.
 */
#include "copy_buffer.h"

char g_CopyBuffer[kCopyBufferBytes];
