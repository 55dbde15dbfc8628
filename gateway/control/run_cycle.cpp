// One gateway run: start-up, the start-of-run directory block, the inbound
// phase, the outbound phase (every run, also when nothing came in), the
// end-of-run directory block, the stop line. Nothing runs in parallel and
// nothing outlives the run but files.
#include "gateway/control/run_cycle.h"

#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/run_context.h"
#include "gateway/control/run_outcome.h"
#include "gateway/control/startup.h"
#include "gateway/dirsync/schedule.h"
#include "gateway/inbound/inbound_cleanup.h"
#include "gateway/inbound/inbound_queue.h"
#include "gateway/outbound/outbound_phase.h"
#include "gateway/outbound/stopped_run.h"

namespace zv::gateway::control {

int runGateway(const std::vector<std::string>& arguments) {
    RunContext context;
    holdLogLines();  // written per message and at the points where it must be
    startGateway(context, arguments);
    outbound::cleanUpAfterStoppedRun(context);

    dirsync::runStartOfRunBlock(context);
    inbound::cleanUpInboundWork(context);
    inbound::scanInboundQueue(context);
    outbound::runOutboundPhase(context);
    dirsync::runEndOfRunBlock(context);

    endRun(context);
    runCleanUp();
    return completedRunExitCode();
}

}  // namespace zv::gateway::control
