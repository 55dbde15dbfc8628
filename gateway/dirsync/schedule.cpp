// The directory-synchronisation blocks. The start-of-run block decides from
// the clock and the settings whether this run is inside the daily sync
// window and, inside it, runs the user scan when due and gives the parked
// directory messages back to the inbound scan. The end-of-run block runs the
// full updates on their days, the forced table exchange and the directory
// import. Force keys are cleared only after their work has run.
#include "gateway/dirsync/schedule.h"

#include <cstdlib>

#include "common/settings_file.h"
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

// An hour setting: unreadable text counts as 0, a value outside 0..23 as 23.
int readHourSetting(const char* key, const char* defaultValue) {
    std::string text = common::readSetting(key, defaultValue);
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value < 0 || value > 23 ? 23 : static_cast<int>(value);
}

// The cc:Mail user scan when it is due; a successful one records the date
// and hour of the window test.
void runUserScanWhenDue(control::RunContext& context, const platform::DateTime& now) {
    if (!isUserScanDue(common::readSetting("cc:Mail-Last-User-Scan"),
                       common::readSetting("cc:Mail-User-Scan-Frequency", "1"), now)) {
        return;
    }
    if (runUserScan(context)) {
        control::writeGatewaySetting("cc:Mail-Last-User-Scan", scheduleHour(now));
    }
}

// A full update on its schedule: the last-run date is written and the force
// key cleared once the update was written whole; one that could not be
// (work left undone) is due again at the next run.
void runFullUpdateWhenDue(control::RunContext& context, const char* forceKey,
                          const char* frequencyKey, const char* frequencyDefault,
                          const char* lastRunKey, bool (*update)(const control::RunContext&),
                          const platform::DateTime& today) {
    const bool forced = !common::readSetting(forceKey).empty();
    if (!isFullUpdateDue(common::readSetting(frequencyKey, frequencyDefault), forced,
                         common::readSetting(lastRunKey), today)) {
        return;
    }
    if (!update(context)) {
        return;
    }
    control::writeGatewaySetting(lastRunKey, scheduleDate(today));
    if (forced) {
        control::writeGatewaySetting(forceKey, "");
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
    const int start = readHourSetting("Dir-Sync-Start", "0");
    const int end = readHourSetting("Dir-Sync-End", "23");
    const platform::DateTime now = platform::now();
    context.inWindow = isInSyncWindow(start, end, now.hour);

    std::string force = common::readSetting("Force-Interim-Dir-Sync");
    if (!force.empty() && (force[0] == 'Y' || force[0] == 'y')) {
        context.inWindow = true;
        control::writeGatewaySetting("Force-Interim-Dir-Sync", "");
        control::writeGatewaySetting("cc:Mail-Last-User-Scan", "");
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
    runFullUpdateWhenDue(context, "SMF71-Force-Directory-Update", "SMF71-Dir-Sync-Frequency", "",
                         "SMF71-Last-Directory-Update", runFullSmf71Update, today);
    const std::string active = common::readSetting("cc:Mail-Dir-Sync-Active");
    if (active.empty() || (active[0] != 'N' && active[0] != 'n')) {
        runFullUpdateWhenDue(context, "cc:Mail-Force-Directory-Update",
                             "cc:Mail-Dir-Sync-Frequency", "Sunday",
                             "cc:Mail-Last-Directory-Update", runFullCcMailUpdate, today);
    }
    if (!common::readSetting("OVRIN-Force-Directory-Update").empty()) {
        sendAllTablesToAllHosts(context);
        control::writeGatewaySetting("OVRIN-Force-Directory-Update", "");
    }
    runDirectoryImport(context);
}

}  // namespace zv::gateway::dirsync
