// Every key of the settings file: its name, the value each program reads
// when the file holds none, and how the programs understand the value. A new
// setting is one line here, its form field and its help text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv::common {

struct Setting {
    const char* key;
    const char* gatewayDefault;  // what the gateway reads when the value is absent
    const char* configDefault;   // what the configuration program shows then
};

namespace setting {
// The post office and the accounts the utilities log in with.
inline constexpr Setting kCcMailPath{"cc:Mail-Path", "", ""};
inline constexpr Setting kPostOfficeName{"cc:Mail-Post-Office-Name", "", ""};
inline constexpr Setting kPostOfficePassword{"cc:Mail-Post-Office-Password", "", ""};
inline constexpr Setting kGatewayName{"cc:Mail-Gateway-Name", "", "MHS"};
inline constexpr Setting kGatewayPassword{"cc:Mail-Gateway-Password", "", ""};
inline constexpr Setting kNetWareUser{"NetWare-User", "", ""};
inline constexpr Setting kNetWarePassword{"NetWare-Password", "", ""};
// The messages and the directory-synchronisation schedule.
inline constexpr Setting kSmfVersion{"SMF-version", "70", "70"};
inline constexpr Setting kDirSyncStart{"Dir-Sync-Start", "0", "0"};
inline constexpr Setting kDirSyncEnd{"Dir-Sync-End", "23", "23"};
inline constexpr Setting kForceInterimDirSync{"Force-Interim-Dir-Sync", "", ""};
inline constexpr Setting kUserScanFrequency{"cc:Mail-User-Scan-Frequency", "1", "1"};
inline constexpr Setting kLastUserScan{"cc:Mail-Last-User-Scan", "", ""};
inline constexpr Setting kSmf71DirSyncWith{"SMF71-Dir-Sync-With", "", ""};
inline constexpr Setting kSmf71DirSyncFrequency{"SMF71-Dir-Sync-Frequency", "", ""};
inline constexpr Setting kSmf71LongName{"SMF71-Gateway-long-name", "", ""};
inline constexpr Setting kSmf71ForceUpdate{"SMF71-Force-Directory-Update", "", ""};
inline constexpr Setting kSmf71LastUpdate{"SMF71-Last-Directory-Update", "", ""};
inline constexpr Setting kCcMailDirSyncActive{"cc:Mail-Dir-Sync-Active", "", "Y"};
inline constexpr Setting kCcMailDirSyncFrequency{"cc:Mail-Dir-Sync-Frequency", "Sunday", ""};
inline constexpr Setting kCcMailForceUpdate{"cc:Mail-Force-Directory-Update", "", ""};
inline constexpr Setting kCcMailLastUpdate{"cc:Mail-Last-Directory-Update", "", ""};
inline constexpr Setting kSortByLastName{"cc:Mail-Sort-by-last-name", "N", "N"};
inline constexpr Setting kOvrinForceUpdate{"OVRIN-Force-Directory-Update", "", ""};
// Edited by hand: extra text for the utilities' command lines.
inline constexpr Setting kImportMsgParms{"ImportMsgParms", "", ""};
inline constexpr Setting kExportMsgParms{"ExportMsgParms", "", ""};
// How long an inbound message whose import keeps failing stays queued.
inline constexpr Setting kImportLifetimeDays{"cc:Mail-Import-Lifetime-Days", "5", ""};

// The settings whose values are never shown.
inline constexpr const Setting* kPasswords[] = {&kPostOfficePassword, &kGatewayPassword,
                                                &kNetWarePassword};
}  // namespace setting

bool isPassword(const Setting& setting);

// The stored value, or the program's default when the file holds none.
std::string readForGateway(const Setting& setting);
std::string readForConfig(const Setting& setting);
// The stored value, or a default only known at run time.
std::string readOr(const Setting& setting, const std::string& fallback);

// The values as the programs understand them, from the text and as read.

// SMF-version: the number the text begins with, clamped into 70..71 (no
// number reads as 0, so 70).
int smfVersionOf(const std::string& text);
int readSmfVersion();

// Dir-Sync-Start and Dir-Sync-End: the number the text begins with (none
// is 0); one outside 0..23 counts as 23.
int syncHourOf(const std::string& text);
int readSyncHour(const Setting& setting);

// cc:Mail-Sort-by-last-name: on only when the text begins with an upper-case Y.
bool readSortByLastName();
// Force-Interim-Dir-Sync: on when the text begins with Y or y.
bool readInterimSyncForced();
// cc:Mail-Dir-Sync-Active: off only when the text begins with N or n.
bool readCcMailDirSyncActive();
// A force key: any value is a request.
bool readRequested(const Setting& setting);

// cc:Mail-Import-Lifetime-Days: the number the text begins with; none, or a
// negative one, gives the default.
long importLifetimeDaysOf(const std::string& text);
long readImportLifetimeDays();

// The values of the full-update frequencies (SMF71-Dir-Sync-Frequency,
// cc:Mail-Dir-Sync-Frequency): the seven day names, "Day" and "Never", in
// the order the picker offers them.
const std::vector<std::string>& frequencyChoices();
// The index in frequencyChoices of the value, case ignored; -1 for none.
int frequencyChoiceIndex(std::string_view text);

}  // namespace zv::common
