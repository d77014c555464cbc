#include "progress_amount.h"

#include <string.h>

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
  wsprintfA(out, "%u.%u %s", static_cast<unsigned>(tenths / 10), static_cast<unsigned>(tenths % 10),
            unit == kMiB ? "MB" : "GB");
}

// The time left as a player reads it: rounded up, in the larger units as
// it grows.
struct TimeLeft {
  DWORD hours, minutes, seconds;  // seconds only under a minute
};

TimeLeft RoundedUp(DWORD secondsLeft) {
  if (secondsLeft < 60) return {0, 0, secondsLeft > 5 ? (secondsLeft + 4) / 5 * 5 : 5};
  DWORD minutes = (secondsLeft + 59) / 60;
  return minutes < 60 ? TimeLeft{0, minutes, 0} : TimeLeft{minutes / 60, minutes % 60, 0};
}

void FormatJapanese(char *out, const char *done, const char *total, DWORD secondsLeft) {
  int length = wsprintfA(out, "%s / %s", done, total);
  if (secondsLeft == kNoEstimate) return;
  TimeLeft left = RoundedUp(secondsLeft);
  char *end = out + length;
  if (left.hours && left.minutes)
    wsprintfA(end, "　残り時間 約%u時間%u分", static_cast<unsigned>(left.hours),
              static_cast<unsigned>(left.minutes));
  else if (left.hours)
    wsprintfA(end, "　残り時間 約%u時間", static_cast<unsigned>(left.hours));
  else if (left.minutes)
    wsprintfA(end, "　残り時間 約%u分", static_cast<unsigned>(left.minutes));
  else
    wsprintfA(end, "　残り時間 約%u秒", static_cast<unsigned>(left.seconds));
}

// "3 minutes", "1 minute".
int FormatCount(char *out, DWORD count, const char *unit) {
  return wsprintfA(out, "%u %s%s", static_cast<unsigned>(count), unit, count == 1 ? "" : "s");
}

void FormatEnglish(char *out, const char *done, const char *total, DWORD secondsLeft) {
  char *end = out + wsprintfA(out, "%s of %s", done, total);
  if (secondsLeft == kNoEstimate) return;
  TimeLeft left = RoundedUp(secondsLeft);
  end += wsprintfA(end, ", about ");
  if (left.hours) {
    end += FormatCount(end, left.hours, "hour");
    if (left.minutes) {
      *end++ = ' ';
      end += FormatCount(end, left.minutes, "minute");
    }
  } else if (left.minutes) {
    end += FormatCount(end, left.minutes, "minute");
  } else {
    end += FormatCount(end, left.seconds, "second");
  }
  wsprintfA(end, " left");
}

}  // namespace

ProgressAmount::ProgressAmount(ULONGLONG done, ULONGLONG total, DWORD secondsLeft) {
  char doneText[24];
  char totalText[24];
  FormatSize(doneText, done);
  FormatSize(totalText, total);
  FormatJapanese(japanese_, doneText, totalText, secondsLeft);
  // The English line is ASCII: each byte is its character.
  char english[sizeof english_ / sizeof english_[0]];
  FormatEnglish(english, doneText, totalText, secondsLeft);
  size_t i = 0;
  for (; english[i]; ++i) english_[i] = static_cast<unsigned char>(english[i]);
  english_[i] = 0;
}

bool ProgressAmount::operator==(const ProgressAmount &other) const {
  return strcmp(japanese_, other.japanese_) == 0;
}

DWORD EstimateSecondsLeft(ULONGLONG done, ULONGLONG total, DWORD elapsedMs) {
  if (elapsedMs < kFirstEstimateMs || done == 0 || done >= total) return kNoEstimate;
  ULONGLONG msLeft = (total - done) * elapsedMs / done;
  ULONGLONG seconds = (msLeft + 999) / 1000;
  return seconds < kNoEstimate ? static_cast<DWORD>(seconds) : kNoEstimate - 1;
}
