// Waiting out a file that another program holds for a moment. Antivirus
// scanners and indexers open a file the moment it is closed, and for that
// moment it may not be opened, written, removed or renamed; an unzip tool
// still holds a file it is extracting. Such refusals are tried again after
// pauses that grow from 50 ms to 800 ms, 3.15 s in all: about the time a
// scanner on a slow disk takes, and short enough that a player whose game
// holds a file is told so soon. The thread's windows are served between
// tries.
#pragma once

#include "platform/win32.h"

// What one try of a step came to: done, refused for good, or refused for a
// moment, which is worth waiting out.
enum class TryOutcome { Done, Failed, Held };

// Done for a call that succeeded; Held when it failed with a sharing
// violation, access denied or a lock violation; Failed otherwise.
TryOutcome OutcomeOfCall(BOOL succeeded);

// The pauses between tries, in milliseconds, and how many there are.
extern const DWORD kHeldFilePauses[];
extern const size_t kHeldFilePauseCount;

// One pause, then one waiting message of the thread served.
void PauseForHeldFile(DWORD milliseconds);

// Writes to the run's log that the step (what it does to the path) was
// refused with the error, and whether it is tried again after a pause.
void LogRefusal(const char *what, const char *path, DWORD error, DWORD pause);

// Tries the step until it is done, fails for good, or the pauses are spent;
// one waiting message of the thread is served after each pause. True when
// the step was done. Each refusal goes to the log with its error code.
template <typename Step>
bool RetriedWhileHeld(const char *what, const char *path, Step step) {
  for (size_t pause = 0;; ++pause) {
    TryOutcome outcome = step();
    if (outcome == TryOutcome::Done) return true;
    bool last = outcome == TryOutcome::Failed || pause == kHeldFilePauseCount;
    LogRefusal(what, path, GetLastError(), last ? 0 : kHeldFilePauses[pause]);
    if (last) return false;
    PauseForHeldFile(kHeldFilePauses[pause]);
  }
}
