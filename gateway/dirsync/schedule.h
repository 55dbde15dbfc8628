// The two directory-synchronisation blocks of a run: the start-of-run block
// (window test, user scan, parked messages, level-0 partner tables) and the
// end-of-run block (full updates, forced table exchange, directory import).
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::dirsync {

// Sets context.inWindow and runs the work due inside the window. Can end
// the program: the user scan does when a host user store or table cannot be
// made, and a cc:Mail utility that cannot be started ends it with 1.
void runStartOfRunBlock(control::RunContext& context);
// Can end the program with 1 when IMPORT.EXE cannot be started for the
// directory import.
void runEndOfRunBlock(control::RunContext& context);

// The window of hours start..end (inclusive), wrapping past midnight when
// end < start.
bool isInSyncWindow(int start, int end, int hour);

}  // namespace zv::gateway::dirsync
