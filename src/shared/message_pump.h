// Keeping the thread's windows served while the program works: the copy
// takes one waiting message between chunks, and a wait for a file that is
// held for a moment takes one between tries; the check of the update files
// and a wait for the disk serve every message that waits.
#pragma once

// Takes and dispatches at most one waiting message of the thread; goes on
// at once when none waits.
void PumpOneMessage();

// Takes and dispatches every message that waits, up to 64, then goes on.
void PumpWaitingMessages();
