// zvtool check GATEWAY-DIR: an installation checked the way the gateway will
// meet it: the tree and its MAIL.FLG files, the settings (present and
// well-formed; no value of a password is ever shown), the post office
// database, the mapping and partner tables, the installed programs, every
// keyed store and host user table in PUBLIC\, and the mail root the
// environment names. Each finding is one line saying what is wrong and what
// to do; exit code 0 only when there is none. Nothing is written.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/mail_root.h"
#include "common/path_rules.h"
#include "common/settings_file.h"
#include "common/settings_registry.h"
#include "common/site_names.h"
#include "gateway/addressing/mapping_table.h"
#include "gateway/dirsync/partner_list.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/store_check.h"
#include "gateway/store/table_check.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/file_privacy.h"
#include "tools/zvtool/commands.h"
#include "tools/zvtool/record_text.h"
#include "tools/zvtool/zvtool.h"

namespace zv::tools {

namespace {

namespace store = gateway::store;

// Gathers problems from a row of separate checks into one Findings object, whose text becomes the
// report and whose count decides the exit code. checkCommand turns the argument into a normalised
// directory path, gives up with the usage code if that cannot be reached, and then runs the checks
// in the order their lines appear. A check that meets a problem adds a line and goes on, or
// returns when its later steps need what is absent. checkSettings and checkDatabase read through
// the settings registry, so setSettingsDirectory has to run before them, and both are skipped when
// there is no settings file.
class Findings {
  public:
    // Neither text may hold a line break, since each finding is one line and count_ is reported as
    // the number of problems.
    void add(const std::string& what, const std::string& todo) {
        out_ += what + "; " + todo + "\n";
        ++count_;
    }
    std::size_t count() const { return count_; }
    const std::string& text() const { return out_; }

  private:
    std::string out_;
    std::size_t count_ = 0;
};

bool isWholeNumber(const std::string& text, long low, long high) {
    // Digits alone are accepted, so signs, blanks and the empty text fail. The limit of nine
    // characters keeps strtol in range even where long has 32 bits: 999999999 is below 2147483647.
    // Leading zeros pass, so "07" is 7.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

// "%d-%d-%d" (parts == 3) or "%d-%d-%d-%d" (parts == 4).
bool isDateText(const std::string& text, int parts) {
    int found = 0;
    std::size_t at = 0;
    // The <= lets a text that ends in a dash go round once more: for "1996-5-" the last round
    // starts at the text's end, takes an empty part and refuses it. With < that part would go
    // unseen.
    while (at <= text.size()) {
        const std::size_t dash = text.find('-', at);
        const std::string part = text.substr(at, dash == std::string::npos ? dash : dash - at);
        // Tests the shape and not the calendar: a part may be any number from 0 to 9999, whatever
        // its place.
        if (!isWholeNumber(part, 0, 9999)) {
            return false;
        }
        ++found;
        if (dash == std::string::npos) {
            break;
        }
        at = dash + 1;
    }
    // "1996-5-3" gives three parts, so it passes as a date but not as the date with hour, which
    // needs four.
    return found == parts;
}

bool isFrequencyText(const std::string& text) {
    return common::frequencyChoiceIndex(text) >= 0;
}

// gateway must end in a separator, because file names are appended to it directly.
void checkTree(const std::string& gateway, Findings& findings) {
    const char* kRepair = "run zvccmail with the gateway's name to repair the tree";
    if (!platform::fileExists(gateway + "MAIL.FLG")) {
        findings.add("MAIL.FLG is missing", std::string("make it (an empty file) or ") + kRepair);
    }
    for (const char* queue : common::kGatewayDirectories) {
        const std::string directory = common::subdirectoryOf(gateway, queue);
        if (!platform::directoryExists(directory)) {
            // A missing directory gives this one line; its MAIL.FLG is asked for only when the
            // directory is there.
            findings.add(std::string(queue) + "\\ is missing", kRepair);
        } else if (!platform::fileExists(directory + "MAIL.FLG")) {
            findings.add(std::string(queue) + "\\MAIL.FLG is missing",
                         std::string("make it (an empty file) or ") + kRepair);
        }
    }
    // Skipped without a PUBLIC directory, so that its absence does not also produce a line about
    // the mark file.
    if (platform::directoryExists(common::publicOf(gateway)) &&
        !platform::fileExists(common::publicOf(gateway) + common::kInstalledMarkFile)) {
        findings.add(
            "PUBLIC\\ZVCCMAIL.DAT is missing, so the configuration program does not "
            "count this gateway as installed",
            kRepair);
    }
}

void checkSettings(Findings& findings) {
    using namespace common::setting;
    const char* kConfigure = "set it in zvccmail's settings";
    for (const common::Setting* required :
         {&kCcMailPath, &kPostOfficeName, &kPostOfficePassword, &kGatewayName, &kGatewayPassword}) {
        // The finding names the key alone. Passwords are tested here for being empty and have no
        // entry in the rules below, because a failed rule prints the value.
        if (common::readSetting(required->key).empty()) {
            findings.add(std::string("setting ") + required->key +
                             " is empty, so the gateway will not start",
                         kConfigure);
        }
    }
    struct Rule {
        const common::Setting& setting;
        // A plain function pointer, so a lambda in the table can convert to it only while it
        // captures nothing.
        bool (*valid)(const std::string&);
        const char* expected;
    };
    const Rule rules[] = {
        {kSmfVersion, [](const std::string& v) { return v == "70" || v == "71"; }, "70 or 71"},
        {kDirSyncStart, [](const std::string& v) { return isWholeNumber(v, 0, 23); },
         "an hour from 0 to 23"},
        {kDirSyncEnd, [](const std::string& v) { return isWholeNumber(v, 0, 23); },
         "an hour from 0 to 23"},
        {kUserScanFrequency, [](const std::string& v) { return isWholeNumber(v, 0, 9999); },
         "a number of hours"},
        {kLastUserScan, [](const std::string& v) { return isDateText(v, 4); },
         "year-month-day-hour"},
        {kSmf71DirSyncFrequency, isFrequencyText, "a day name, Day or Never"},
        {kCcMailDirSyncFrequency, isFrequencyText, "a day name, Day or Never"},
        {kSmf71LastUpdate, [](const std::string& v) { return isDateText(v, 3); }, "year-month-day"},
        {kCcMailLastUpdate, [](const std::string& v) { return isDateText(v, 3); },
         "year-month-day"},
        {kImportLifetimeDays, [](const std::string& v) { return isWholeNumber(v, 1, 9999); },
         "a number of days"},
    };
    for (const Rule& rule : rules) {
        const std::string value = common::readSetting(rule.setting.key);
        // An empty value is no finding here: these settings may be left unset, and the ones that
        // may not are handled by the loop above.
        if (!value.empty() && !rule.valid(value)) {
            findings.add(std::string("setting ") + rule.setting.key + " is " + quoted(value) +
                             ", not " + rule.expected,
                         std::string("correct it in zvccmail's settings or in PUBLIC\\") +
                             common::kSettingsFileName);
        }
    }
}

void checkDatabase(Findings& findings) {
    const std::string key = common::setting::kCcMailPath.key;
    std::string path = common::readSetting(key);
    // checkSettings has already reported an empty path as a missing required setting.
    if (path.empty()) {
        return;
    }
    // A path of one or two characters, such as "M:", is left as it is, and the file names are then
    // appended to it as "M:CLANDATA".
    if (path.size() > 2) {
        path = common::normalisePath(path);
    }
    if (!platform::hostPath(path)) {
        findings.add("the post office path " + path + " (" + key + ") names no reachable directory",
                     "map its drive in ZV_DRIVES or its server in the ZV_NETWORK file");
        return;
    }
    // Either file is enough to recognise the database. The shutdown mark is looked for only after
    // that, so a wrong path is not also reported as a closed post office.
    if (!platform::fileExists(path + "CLANDATA") && !platform::fileExists(path + "NFTCHECK")) {
        findings.add(
            "the post office path " + path + " (" + key + ") holds no CLANDATA or NFTCHECK",
            "point " + key + " at the post office database directory");
    } else if (platform::fileExists(path + "CCPODOWN")) {
        findings.add("the post office is shut down (" + path +
                         "CCPODOWN), so every run ends with exit code 5",
                     "start the post office again (ccpo up for the stand-in)");
    }
}

// Takes the name without extension and tests the two files as a pair. One without the other is a
// finding by itself and ends the check, as there is no whole store to open. With neither there is
// nothing to report. Only a full pair goes to checkKeyedStore, whose faults become one finding
// each.
void checkStorePair(const std::string& publicDirectory, const std::string& base,
                    Findings& findings) {
    const std::string path = publicDirectory + base;
    const bool index = platform::fileExists(path + store::kIndexExtension);
    const bool data = platform::fileExists(path + store::kDataExtension);
    if (index != data) {
        findings.add("store PUBLIC\\" + base + " has only its " +
                         (index ? store::kIndexExtension : store::kDataExtension) + " file",
                     "remove it; the next user scan builds the store again");
        return;
    }
    if (!index) {
        return;
    }
    const store::StoreCheckResult result = store::checkKeyedStore(path);
    // A store that did not open has no contents to judge, so this single line stands in place of a
    // fault list.
    if (!result.opened) {
        findings.add("store PUBLIC\\" + base + " cannot be read",
                     "zvtool store check " + path + " tells more");
        return;
    }
    for (const std::string& fault : result.faults) {
        findings.add("store PUBLIC\\" + base + ": " + fault,
                     "remove its two files; the next user scan builds them again");
    }
}

void checkStoresAndTables(const std::string& publicDirectory, Findings& findings) {
    std::vector<std::string> bases;
    platform::FileSearch search;
    // Searching for both extensions also finds a store that has lost one of its files, which
    // checkStorePair then reports.
    for (const char* extension : {common::kIndexExtension, common::kDataExtension}) {
        for (bool found = search.first(publicDirectory + "*" + extension); found;
             found = search.next()) {
            const std::string& name = search.entry().name;
            // Cuts off the four characters of the extension, dot included: "host1.ZVI" gives
            // "HOST1". Upper case makes the names of both files equal even if their spelling
            // differs, so the pair enters bases once and is checked once. An extension of another
            // length would break the cut.
            std::string base = platform::upperAscii(name.substr(0, name.size() - 4));
            if (std::find(bases.begin(), bases.end(), base) == bases.end()) {
                bases.push_back(base);
            }
        }
    }
    // Sorted so that the report does not depend on the order in which the directory returns its
    // files.
    std::sort(bases.begin(), bases.end());
    for (const std::string& base : bases) {
        checkStorePair(publicDirectory, base, findings);
    }
    // The search object is used again here, which works because the store loops have run to their
    // end and kept only names.
    for (bool found = search.first(publicDirectory + "*" + common::kTableExtension); found;
         found = search.next()) {
        const std::string name = search.entry().name;
        const store::TableCheckResult result = store::checkHostUserTable(publicDirectory + name);
        if (!result.opened) {
            findings.add("table PUBLIC\\" + name + " cannot be read", "check its permissions");
            continue;
        }
        for (const std::string& fault : result.faults) {
            findings.add("table PUBLIC\\" + name + ": " + fault,
                         "remove it; the next user scan or exchange writes it again");
        }
    }
}

void checkTables(const std::string& publicDirectory, Findings& findings) {
    const std::string mapPath = publicDirectory + gateway::addressing::kMappingTableFile;
    // Having no mapping table is no finding; the same holds for the partner list below.
    if (platform::fileExists(mapPath)) {
        const gateway::addressing::MappingTable table =
            gateway::addressing::loadMappingTable(publicDirectory);
        if (!table.readable) {
            findings.add("PUBLIC\\ZVCCMAIL.MAP cannot be read", "check its permissions");
        }
        for (const auto& row : table.rows) {
            // A row gives one finding at most: the workgroup is looked at only when the host can
            // serve as a file name.
            if (!gateway::addressing::hostFileBase(table, row.host)) {
                findings.add(
                    "PUBLIC\\ZVCCMAIL.MAP: host " + quoted(row.host) + " is not a plain file name",
                    "correct the row in zvccmail's post office mapping");
            } else if (row.workgroup.empty()) {
                findings.add("PUBLIC\\ZVCCMAIL.MAP: post office " + quoted(row.postOffice) +
                                 " has no workgroup, so it routes nothing",
                             "give it a workgroup in zvccmail's post office mapping");
            }
        }
    }
    const std::string partnerPath = publicDirectory + gateway::dirsync::kPartnerListFile;
    if (platform::fileExists(partnerPath)) {
        platform::DosFile file =
            platform::openFile(partnerPath, platform::Access::Read, platform::Sharing::DenyNone);
        if (!file.isOpen()) {
            findings.add("PUBLIC\\ZVCCMAIL.DA cannot be read", "check its permissions");
            return;
        }
        for (const auto& partner : gateway::dirsync::readPartnerList(file)) {
            // The level is a character, so the range is '0' to '2' and not the numbers 0 to 2.
            if (!gateway::dirsync::isPlainHostName(partner.host) || partner.level < '0' ||
                partner.level > '2') {
                // A level of '\0' means the line had none. It is left out here, since appending it
                // would put a NUL byte into the report. Host SALES with level 3 is quoted as
                // "SALES 3".
                const std::string line =
                    partner.level == '\0' ? partner.host : partner.host + " " + partner.level;
                findings.add("PUBLIC\\ZVCCMAIL.DA: line " + quoted(line) +
                                 " is not a host name and a level 0, 1 or 2",
                             "correct it in zvccmail's directory exchange list");
            }
        }
    }
}

void checkPrograms(const std::string& publicDirectory, Findings& findings) {
    for (const char* program : {"INPOST.EXE", "IMPORT.EXE", "EXPORT.EXE"}) {
        const std::string path = publicDirectory + program;
        if (!platform::fileExists(path)) {
            // INPOST.EXE gets its own advice, because the gateway's installation supplies it while
            // the other two come from the post office. strcmp is needed: == would compare the
            // pointers.
            findings.add(std::string("PUBLIC\\") + program + " is missing",
                         std::strcmp(program, "INPOST.EXE") == 0
                             ? "run zvccmail with the gateway's name to install the gateway"
                             : "copy the post office's utility into PUBLIC\\");
        } else if (!platform::isExecutable(path)) {
            findings.add(std::string("PUBLIC\\") + program + " is not executable",
                         "make it executable (chmod +x)");
        }
    }
}

void checkMailRoot(const std::string& gateway, Findings& findings) {
    const std::optional<std::string> root = common::mailRootFromEnvironment();
    if (!root) {
        findings.add("neither MAIL nor MV is set, so the gateway cannot find the mail root",
                     "set MAIL to the mail root (for example F:\\MHS\\MAIL)");
        return;
    }
    // The steps below build paths from the root, so without a usable one they would only repeat
    // this problem in other words.
    if (!platform::hostPath(*root) || !platform::directoryExists(*root)) {
        findings.add("the mail root " + *root + " (MAIL or MV) names no directory",
                     "map its drive in ZV_DRIVES or correct MAIL");
        return;
    }
    platform::DosFile table =
        platform::openFile(common::publicOf(*root) + common::kNetdirFile, platform::Access::Read,
                           platform::Sharing::DenyNone);
    std::string header(128, '\0');
    // An unopened file counts as a failed read (-1). The version letter is byte 0x75, which is
    // 117, so at least 118 bytes must have arrived before header[0x75] comes from the file. A
    // shorter file is reported as an unsupported version.
    const long got = table.isOpen() ? table.read(header.data(), header.size()) : -1;
    if (got < 0) {
        findings.add(*root + "PUBLIC\\NETDIR.TAB cannot be read",
                     "set MAIL to the MHS mail root, the directory that holds PUBLIC\\NETDIR.TAB");
    } else if (got <= 0x75 || std::string("ABFG").find(header[0x75]) == std::string::npos) {
        findings.add(*root +
                         "PUBLIC\\NETDIR.TAB does not name MHS 1.2 to 2.0 (version letter "
                         "A, B, F or G), so every run ends with exit code 255",
                     "run the gateway with a supported MHS");
    }
    // Both sides are compared in canonical form, so that two spellings of one directory, for
    // instance through different drives, count as equal.
    const auto here = platform::canonicalPath(gateway);
    // The final separator goes first, or the name after the last one would be empty.
    // "F:\MHS\MAIL\GATES\ZVCC\" gives "ZVCC". The colon counts as a separator too, so "G:ZVCC\"
    // gives the same name.
    const std::string trimmed = gateway.substr(0, gateway.size() - 1);
    const std::size_t slash = trimmed.find_last_of("\\/:");
    const std::string name =
        platform::upperAscii(slash == std::string::npos ? trimmed : trimmed.substr(slash + 1));
    const auto expected = platform::canonicalPath(common::gatesOf(*root) + name + "\\");
    // A path with no canonical form counts as a mismatch, and testing for that first keeps the two
    // dereferences valid.
    if (!here || !expected || *here != *expected) {
        findings.add("the gateway directory is not " + common::gatesOf(*root) + name +
                         "\\ under the mail root",
                     "set MAIL to the mail root this gateway is installed in");
    }
}

// The network file holds the server passwords, like the settings file.
void checkNetworkFile(Findings& findings) {
    const std::optional<std::string> path = platform::environmentValue("ZV_NETWORK");
    // The network file is optional, so an unset or empty variable is no finding.
    if (!path || path->empty()) {
        return;
    }
    const std::optional<bool> kept = platform::isPrivateFile(*path);
    // An empty result means the question of privacy had no answer, and it is reported as no file.
    // This branch must come before the next one, which dereferences kept.
    if (!kept || !platform::fileExists(*path)) {
        findings.add("ZV_NETWORK names " + *path + ", which is no file",
                     "point ZV_NETWORK at the network file, or unset it");
    } else if (!*kept) {
        findings.add(
            "the network file " + *path + " holds the server passwords and other users may read it",
            "chmod 600 it");
    }
}

}  // namespace

// Problems with the argument itself go to err and end with the usage code; what is wrong inside
// the gateway goes to out and ends with the fault code. A script can thus tell a mistyped path
// from a faulty installation.
int checkCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() != 1) {
        return usageError(err, "check takes one GATEWAY-DIR");
    }
    const std::string& given = args[0];
    const std::string gateway = common::normalisePath(given);
    if (!platform::hostPath(gateway)) {
        err += "zvtool: " + given + " is on a drive ZV_DRIVES does not map\n";
        return kExitUsageOrOpen;
    }
    if (!platform::directoryExists(gateway)) {
        err += "zvtool: " + given + " is not a directory\n";
        return kExitUsageOrOpen;
    }
    Findings findings;
    const std::string publicDirectory = gateway + "PUBLIC\\";
    checkTree(gateway, findings);
    const std::string settingsFile = std::string("PUBLIC\\") + common::kSettingsFileName;
    if (!platform::fileExists(gateway + settingsFile)) {
        findings.add(settingsFile + " is missing, so every run ends with exit code 255",
                     "run zvccmail with the gateway's name to write the settings");
    } else {
        // The comparison with false is deliberate: it holds only when the answer is known and
        // negative. An empty optional does not equal false, whereas ! would report that case as
        // well.
        if (platform::isPrivateFile(gateway + settingsFile) == false) {
            findings.add(settingsFile + " holds the passwords and other users may read it",
                         "chmod 600 it");
        }
        // Must come before the two checks below, which read their values from this directory.
        common::setSettingsDirectory(publicDirectory);
        checkSettings(findings);
        checkDatabase(findings);
    }
    checkTables(publicDirectory, findings);
    checkStoresAndTables(publicDirectory, findings);
    checkPrograms(publicDirectory, findings);
    checkMailRoot(gateway, findings);
    checkNetworkFile(findings);
    out += findings.text();
    if (findings.count() == 0) {
        out += "zvtool check: " + given + " is in order\n";
        return kExitOk;
    }
    out += "zvtool check: " + std::to_string(findings.count()) +
           (findings.count() == 1 ? " problem" : " problems") + " in " + given + "\n";
    return kExitFaultOrNotFound;
}

}  // namespace zv::tools
