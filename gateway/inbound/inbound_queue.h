// The inbound phase: every message file that MHS queued in the gateway's
// OUT\ directory, in directory order, read, classified, imported into
// cc:Mail or handed to directory synchronisation, and removed once handled.
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::inbound {

void scanInboundQueue(control::RunContext& context);

}  // namespace zv::gateway::inbound
