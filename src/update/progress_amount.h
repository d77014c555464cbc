// The line under the progress window's bar: how much of the update's bytes
// the stage at hand has done, of how many, and, once the pace is known, how
// long the rest will take; in Japanese (code page 932) and English.
#pragma once

#include <stddef.h>

#include "platform/win32.h"
#include "shared/screen_text.h"

// No estimate of the time left yet.
const DWORD kNoEstimate = 0xFFFFFFFFu;

// "1.2 GB / 5.1 GB　残り時間 約3分" and "1.2 GB of 5.1 GB, about 3 minutes
// left", the time left only when known. Sizes under a GiB are shown in MB,
// the rest in GB, with one decimal, in the binary units Windows' Explorer
// shows under the same names. The time is rounded up: to 5 s under a
// minute, to a minute under an hour, then hours and minutes.
class ProgressAmount {
 public:
  ProgressAmount(ULONGLONG done, ULONGLONG total, DWORD secondsLeft);
  OwnText Get() const { return {japanese_, english_}; }
  bool operator==(const ProgressAmount &other) const;

 private:
  char japanese_[64];
  char16_t english_[64];
};

// The time left, in seconds, at the pace so far: kNoEstimate until a few
// seconds have passed and some bytes were done, and once all are.
DWORD EstimateSecondsLeft(ULONGLONG done, ULONGLONG total, DWORD elapsedMs);
