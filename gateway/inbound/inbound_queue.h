// The inbound phase: every message file that MHS queued in the gateway's
// OUT\ directory, in directory order, read, classified, imported into
// cc:Mail or handed to directory synchronisation, and removed once handled.
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::inbound {

// Can end the program with 1 when IMPORT.EXE cannot be started.
void scanInboundQueue(control::RunContext& context);

}  // namespace zv::gateway::inbound
