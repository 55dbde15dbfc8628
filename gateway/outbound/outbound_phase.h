// The outbound phase: EXPORT.EXE run again and again, each exported cc:Mail
// message written as an SMF message into the gateway's IN\ queue.
#pragma once

#include "gateway/control/run_context.h"

namespace zv::gateway::outbound {

void runOutboundPhase(control::RunContext& context);

}  // namespace zv::gateway::outbound
