// The outbound phase: EXPORT.EXE run again and again, each exported cc:Mail
// message written as an SMF message into the gateway's IN\ queue.
#pragma once

#include <string>

#include "gateway/control/run_context.h"

namespace zv::gateway::outbound {

void runOutboundPhase(control::RunContext& context);

// True when the file at the DOS path is there and not empty: EXPORT.DAT
// holding a message.
bool holdsExportedMessage(const std::string& exportPath);

}  // namespace zv::gateway::outbound
