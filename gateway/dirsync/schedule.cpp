// The directory-synchronisation blocks. The start-of-run block decides from
// the clock and the settings whether this run is inside the daily sync
// window and, inside it, runs the user scan when due and gives the parked
// directory messages back to the inbound scan. The end-of-run block runs the
// full updates on their days, the forced table exchange and the directory
// import. Force keys are cleared only after their work has run.
#include "gateway/dirsync/schedule.h"

#include "common/settings_registry.h"
#include "gateway/control/setting_writer.h"
#include "gateway/dirsync/directory_import.h"
#include "gateway/dirsync/host_exchange.h"
#include "gateway/dirsync/parked_messages.h"
#include "gateway/dirsync/schedule_due.h"
#include "gateway/dirsync/smf71_update.h"
#include "gateway/dirsync/user_scan.h"
#include "platform/clock.h"

namespace zv::gateway::dirsync {
namespace {

// The cc:Mail user scan when it is due; a successful one records the date
// and hour of the window test.
void runUserScanWhenDue(control::RunContext& context, const platform::DateTime& now) {
    if (!isUserScanDue(common::readForGateway(common::setting::kLastUserScan),
                       common::readForGateway(common::setting::kUserScanFrequency), now)) {
        return;
    }
    if (runUserScan(context)) {
        control::writeGatewaySetting(common::setting::kLastUserScan.key, scheduleHour(now));
    }
}

// A full update on its schedule: the last-run date is written and the force
// key cleared once the update was written whole; one that could not be
// (work left undone) is due again at the next run.
void runFullUpdateWhenDue(control::RunContext& context, const common::Setting& force,
                          const common::Setting& frequency, const common::Setting& lastRun,
                          bool (*update)(const control::RunContext&),
                          const platform::DateTime& today) {
    const bool forced = common::readRequested(force);
    if (!isFullUpdateDue(common::readForGateway(frequency), forced, common::readForGateway(lastRun),
                         today)) {
        return;
    }
    if (!update(context)) {
        return;
    }
    control::writeGatewaySetting(lastRun.key, scheduleDate(today));
    if (forced) {
        control::writeGatewaySetting(force.key, "");
    }
}

}  // namespace

bool isInSyncWindow(int start, int end, int hour) {
    if (end >= start) {
        return start <= hour && hour <= end;
    }
    return hour >= start || hour <= end;
}

void runStartOfRunBlock(control::RunContext& context) {
    context.inWindow = false;
    const int start = common::readSyncHour(common::setting::kDirSyncStart);
    const int end = common::readSyncHour(common::setting::kDirSyncEnd);
    const platform::DateTime now = platform::now();
    context.inWindow = isInSyncWindow(start, end, now.hour);

    if (common::readInterimSyncForced()) {
        context.inWindow = true;
        control::writeGatewaySetting(common::setting::kForceInterimDirSync.key, "");
        control::writeGatewaySetting(common::setting::kLastUserScan.key, "");
    }
    if (!context.inWindow) {
        return;
    }
    runUserScanWhenDue(context, now);
    releaseParkedMessages(context);
    checkLocalHostTables(context);
}

void runEndOfRunBlock(control::RunContext& context) {
    const platform::DateTime today = platform::now();
    using namespace common::setting;
    runFullUpdateWhenDue(context, kSmf71ForceUpdate, kSmf71DirSyncFrequency, kSmf71LastUpdate,
                         runFullSmf71Update, today);
    if (common::readCcMailDirSyncActive()) {
        runFullUpdateWhenDue(context, kCcMailForceUpdate, kCcMailDirSyncFrequency,
                             kCcMailLastUpdate, runFullCcMailUpdate, today);
    }
    if (common::readRequested(kOvrinForceUpdate)) {
        sendAllTablesToAllHosts(context);
        control::writeGatewaySetting(kOvrinForceUpdate.key, "");
    }
    runDirectoryImport(context);
}

}  // namespace zv::gateway::dirsync
