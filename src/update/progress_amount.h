// The line under the progress window's bar: how much of the update's bytes
// the stage at hand has done, of how many, and, once the pace is known, how
// long the rest will take. In code page 932, as the window's other texts.
#pragma once

#include <stddef.h>

#include "platform/win32.h"

// No estimate of the time left yet.
const DWORD kNoEstimate = 0xFFFFFFFFu;

// "1.2 GB / 5.1 GB", and "　残り時間 約3分" when secondsLeft is known, into
// out (room bytes; the line is short and always fits 64). Sizes under a
// GiB are shown in MB, the rest in GB, with one decimal, in the binary
// units Windows' Explorer shows under the same names. The time is rounded
// up: to 5 s under a minute, to a minute under an hour, then hours and
// minutes.
void FormatProgressAmount(char *out, size_t room, ULONGLONG done, ULONGLONG total, DWORD secondsLeft);

// The time left, in seconds, at the pace so far: kNoEstimate until a few
// seconds have passed and some bytes were done, and once all are.
DWORD EstimateSecondsLeft(ULONGLONG done, ULONGLONG total, DWORD elapsedMs);
