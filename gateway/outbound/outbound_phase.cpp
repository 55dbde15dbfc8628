// The outbound phase. Only its opening line so far.
#include "gateway/outbound/outbound_phase.h"

#include "gateway/control/activity_log.h"

namespace zv::gateway::outbound {

void runOutboundPhase(control::RunContext&) {
    control::logMessage("Scanning for messages from cc:Mail...\n");
}

}  // namespace zv::gateway::outbound
