// The inbound side's clean-up at the start of a run, after a run that
// stopped part way: work files of the import removed, reports that wait in
// PUBLIC\ queued, journals of messages that are gone removed, and in
// OPARCEL\ the second names (display-name links) a stopped import left
// removed, never a parcel that a queued message names.
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::inbound {

void cleanUpInboundWork(control::RunContext& context);

}  // namespace zv::gateway::inbound
