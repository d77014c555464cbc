/*
 * Supplies the pause table, the judging of one try and the logging and pausing that
 * RetriedWhileHeld runs between tries.
 */
#include "held_file_wait.h"

#include "shared/message_pump.h"
#include "shared/run_log.h"

const DWORD kHeldFilePauses[] = {50, 100, 200, 400, 800, 800, 800};
const size_t kHeldFilePauseCount = sizeof kHeldFilePauses / sizeof kHeldFilePauses[0];

TryOutcome OutcomeOfCall(BOOL succeeded) {
  if (succeeded) return TryOutcome::Done;
  DWORD error = GetLastError();
  // Only these three errors count as held; any other failure is final.
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION
             ? TryOutcome::Held
             : TryOutcome::Failed;
}

void LogRefusal(const char *what, const char *path, DWORD error, DWORD pause) {
  run_log::Failure(what, path, error);
  // A zero pause marks a final refusal.
  if (pause) run_log::Line("  waiting %u ms, then trying again", static_cast<unsigned>(pause));
}

void PauseForHeldFile(DWORD milliseconds) {
  Sleep(milliseconds);
  PumpOneMessage();
}
