#include "progress_amount.h"

namespace {

const ULONGLONG kMiB = 1ull << 20;
const ULONGLONG kGiB = 1ull << 30;
// The pace is told only after this long: the first seconds (a cold cache,
// a disk spinning up) say little about the rest.
const DWORD kFirstEstimateMs = 3000;

// "512.0 MB" or "5.1 GB" into out, which has room for 24 bytes.
void FormatSize(char *out, ULONGLONG bytes) {
  ULONGLONG unit = bytes < kGiB ? kMiB : kGiB;
  ULONGLONG tenths = bytes * 10 / unit;
  wsprintfA(out, "%lu.%lu %s", static_cast<unsigned long>(tenths / 10), static_cast<unsigned long>(tenths % 10),
            unit == kMiB ? "MB" : "GB");
}

}  // namespace

void FormatProgressAmount(char *out, size_t room, ULONGLONG done, ULONGLONG total, DWORD secondsLeft) {
  if (room < 64) {
    if (room) out[0] = '\0';
    return;
  }
  char doneText[24];
  char totalText[24];
  FormatSize(doneText, done);
  FormatSize(totalText, total);
  int length = wsprintfA(out, "%s / %s", doneText, totalText);
  if (secondsLeft == kNoEstimate) return;
  char *left = out + length;
  if (secondsLeft < 60) {
    DWORD seconds = (secondsLeft + 4) / 5 * 5;
    wsprintfA(left, "　残り時間 約%lu秒", static_cast<unsigned long>(seconds ? seconds : 5));
  } else if (secondsLeft < 3600) {
    wsprintfA(left, "　残り時間 約%lu分", static_cast<unsigned long>((secondsLeft + 59) / 60));
  } else {
    DWORD minutes = (secondsLeft + 59) / 60;
    wsprintfA(left, "　残り時間 約%lu時間%lu分", static_cast<unsigned long>(minutes / 60),
              static_cast<unsigned long>(minutes % 60));
  }
}

DWORD EstimateSecondsLeft(ULONGLONG done, ULONGLONG total, DWORD elapsedMs) {
  if (elapsedMs < kFirstEstimateMs || done == 0 || done >= total) return kNoEstimate;
  ULONGLONG msLeft = (total - done) * elapsedMs / done;
  ULONGLONG seconds = (msLeft + 999) / 1000;
  return seconds < kNoEstimate ? static_cast<DWORD>(seconds) : kNoEstimate - 1;
}
