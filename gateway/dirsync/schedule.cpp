// The directory-synchronisation blocks. The start-of-run block decides from
// the clock and the settings whether this run is inside the daily sync
// window and, inside it, gives the parked directory messages back to the
// inbound scan.
#include "gateway/dirsync/schedule.h"

#include <cstdlib>

#include "common/settings_file.h"
#include "gateway/control/setting_writer.h"
#include "gateway/dirsync/host_exchange.h"
#include "gateway/dirsync/parked_messages.h"
#include "platform/clock.h"

namespace zv::gateway::dirsync {
namespace {

// An hour setting: unreadable text counts as 0, a value outside 0..23 as 23.
int readHourSetting(const char* key, const char* defaultValue) {
    std::string text = common::readSetting(key, defaultValue);
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value < 0 || value > 23 ? 23 : static_cast<int>(value);
}

// The cc:Mail user scan when it is due. Not built yet: nothing is scanned.
void runUserScanWhenDue(control::RunContext&, int) {}

}  // namespace

bool isInSyncWindow(int start, int end, int hour) {
    if (end >= start) {
        return start <= hour && hour <= end;
    }
    return hour >= start || hour <= end;
}

void runStartOfRunBlock(control::RunContext& context) {
    context.inWindow = false;
    const int start = readHourSetting("Dir-Sync-Start", "0");
    const int end = readHourSetting("Dir-Sync-End", "23");
    const int hour = platform::now().hour;
    context.inWindow = isInSyncWindow(start, end, hour);

    std::string force = common::readSetting("Force-Interim-Dir-Sync");
    if (!force.empty() && (force[0] == 'Y' || force[0] == 'y')) {
        context.inWindow = true;
        control::writeGatewaySetting("Force-Interim-Dir-Sync", "");
        control::writeGatewaySetting("cc:Mail-Last-User-Scan", "");
    }
    if (!context.inWindow) {
        return;
    }
    runUserScanWhenDue(context, hour);
    releaseParkedMessages(context);
    checkLocalHostTables(context);
}

void runEndOfRunBlock(control::RunContext&) {}

}  // namespace zv::gateway::dirsync
