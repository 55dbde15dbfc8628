// What a run that stopped part way left for the next one to tidy, done at the
// start of every run under the run lock and before any phase: the exports
// kept in the journal delivered again or dropped, the outbound message it
// was handing over settled from its delivery record, then the work files it
// left in IN\, IPARCEL\ and PUBLIC\ removed (MHS never takes them, and
// nothing else writes there while the lock is held).
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::outbound {

void cleanUpAfterStoppedRun(const control::RunContext& context);

}  // namespace zv::gateway::outbound
