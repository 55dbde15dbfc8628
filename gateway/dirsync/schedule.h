// The two directory-synchronisation blocks of a run: the start-of-run block
// (window test, user scan, parked messages, level-0 partner tables) and the
// end-of-run block (full updates, forced table exchange, directory import).
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::dirsync {

void runStartOfRunBlock(control::RunContext& context);
void runEndOfRunBlock(control::RunContext& context);

}  // namespace zv::gateway::dirsync
