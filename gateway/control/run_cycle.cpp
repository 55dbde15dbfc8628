// One gateway run: start-up, the start-of-run directory block, the inbound
// phase, the outbound phase (every run, also when nothing came in), the
// end-of-run directory block, the stop line. Nothing runs in parallel and
// nothing outlives the run but files.
#include "gateway/control/run_cycle.h"

#include <memory>
#include <new>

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

namespace {

constexpr std::size_t kMessageBufferSize = 31745;
constexpr std::size_t kAddressTableEntries = 1001;
constexpr int kAddressTables = 5;

// The inbound phase's working storage, taken before the first message is
// touched, so a shortage stops the run with every message still queued.
struct WorkingStorage {
    std::unique_ptr<char[]> messageBuffer;
    std::unique_ptr<std::string[]> tables[kAddressTables];

    bool allocate() {
        messageBuffer.reset(new (std::nothrow) char[kMessageBufferSize]);
        if (!messageBuffer) {
            return false;
        }
        for (auto& table : tables) {
            table.reset(new (std::nothrow) std::string[kAddressTableEntries]);
            if (!table) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

int runGateway(const std::vector<std::string>& arguments) {
    RunContext context;
    startGateway(context, arguments);
    outbound::cleanUpAfterStoppedRun(context);

    dirsync::runStartOfRunBlock(context);
    {
        WorkingStorage storage;
        if (!storage.allocate()) {
            fatalExit("Insufficient Memory!\a\n", 0, 255);
        }
        inbound::cleanUpInboundWork(context);
        inbound::scanInboundQueue(context);
        outbound::runOutboundPhase(context);
    }
    dirsync::runEndOfRunBlock(context);

    endRun(context);
    runCleanUp();
    return completedRunExitCode();
}

}  // namespace zv::gateway::control
