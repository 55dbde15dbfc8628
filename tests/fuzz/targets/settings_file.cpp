// ZVCCMAIL.INI as the gateway and the configuration program read it: every
// key the programs look up, the values taken apart as their users take them
// (paths, numbers, schedule dates and days, shown values), and two writes,
// after which the written key reads back as written and every other key as
// before.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/path_rules.h"
#include "common/settings_file.h"
#include "common/shown_value.h"
#include "gateway/addressing/address_translation.h"
#include "gateway/dirsync/schedule_due.h"
#include "platform/clock.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

namespace {

const char* const kKeys[] = {
    "NetWare-User",
    "NetWare-Password",
    "cc:Mail-Path",
    "cc:Mail-Gateway-Name",
    "cc:Mail-Gateway-Password",
    "cc:Mail-Post-Office-Name",
    "cc:Mail-Post-Office-Password",
    "SMF71-Gateway-long-name",
    "SMF71-Dir-Sync-With",
    "cc:Mail-Sort-by-last-name",
    "SMF-version",
    "cc:Mail-Dir-Sync-Active",
    "Dir-Sync-Start",
    "Dir-Sync-End",
    "cc:Mail-Import-Lifetime-Days",
};

}  // namespace

ZV_FUZZ_TARGET(settings_file) {
    const fuzz::Site& site = fuzz::Site::get();
    common::setSettingsDirectory(site.context().publicDirectory());
    site.write(site.gatewayPublic() + "ZVCCMAIL.INI", bytes);
    std::vector<std::string> before;
    for (const char* key : kKeys) {
        const std::string& value = before.emplace_back(common::readSetting(key, ""));
        common::shownValue(value);
        std::strtol(value.c_str(), nullptr, 10);
    }
    const std::string path = common::readSetting("cc:Mail-Path");
    if (path.size() > 2) {
        common::normalisePath(path);
    }
    gateway::addressing::readTranslationSettings("CCMAIL");

    platform::DateTime now;
    now.year = 1996;
    now.month = 5;
    now.day = 7;
    now.hour = 9;
    now.weekday = 2;
    gateway::dirsync::isUserScanDue(common::readSetting("cc:Mail-Last-User-Scan"),
                                    common::readSetting("cc:Mail-User-Scan-Frequency"), now);
    for (const char* prefix : {"cc:Mail", "SMF71"}) {
        const std::string p = prefix;
        const std::string frequency = common::readSetting(p + "-Dir-Sync-Frequency");
        gateway::dirsync::frequencyDayIndex(frequency);
        gateway::dirsync::isFullUpdateDue(
            frequency, !common::readSetting(p + "-Force-Directory-Update").empty(),
            common::readSetting(p + "-Last-Directory-Update"), now);
    }
    // Writing one setting changes no other.
    const std::string scan = gateway::dirsync::scheduleHour(now);
    const auto written = common::writeSetting("cc:Mail-Last-User-Scan", scan);
    common::writeSetting("SMF71-Force-Directory-Update", "");
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (common::readSetting(kKeys[i], "") != before[i]) {
            __builtin_trap();
        }
    }
    if (written == common::WriteSettingResult::Written &&
        common::readSetting("cc:Mail-Last-User-Scan") != scan) {
        __builtin_trap();
    }
}
