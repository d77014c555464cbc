// The process: its error mode, pauses and the millisecond clock. Under the
// test control a pause takes no time and the clock may be the control's own,
// so that a test of waiting is quick and exact.
#include <time.h>

#include "layer.h"

namespace {

UINT errorMode = 0;

}  // namespace

extern "C" {

UINT SetErrorMode(UINT mode) {
  layer::Enter("SetErrorMode", nullptr, {mode});
  UINT previous = errorMode;
  errorMode = mode;
  return previous;
}

void Sleep(DWORD milliseconds) {
  layer::Enter("Sleep", nullptr, {milliseconds});
  if (layer::Observer *o = layer::CurrentObserver()) {
    o->Slept(milliseconds);
    return;
  }
  struct timespec pause = {static_cast<time_t>(milliseconds / 1000),
                           static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

// Milliseconds since an arbitrary start, wrapping at 2^32 as Windows' does.
DWORD GetTickCount(void) {
  DWORD now = 0;
  if (layer::Observer *o = layer::CurrentObserver())
    if (o->Clock(&now)) return now;
  struct timespec clock;
  clock_gettime(CLOCK_MONOTONIC, &clock);
  return static_cast<DWORD>(static_cast<uint64_t>(clock.tv_sec) * 1000u +
                            static_cast<uint64_t>(clock.tv_nsec) / 1000000u);
}

}  // extern "C"
