// Making a gateway's directory tree, settings file and programs.
#include "sim/mhsim/gateway_tree.h"

#include "common/copy_file.h"
#include "common/line_reader.h"
#include "common/settings_file.h"
#include "common/settings_registry.h"
#include "common/site_names.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/mail_root.h"
#include "sim/stop_point.h"

namespace zv::sim {

namespace {

// Builds or refreshes a gateway under a mail root: directories with their flag files, the settings
// file, the host registration and the programs. setUpGateway runs these steps in order and stops
// at the first that fails, without undoing the earlier ones. It can be run again on an existing
// gateway: flag files and the marker are left alone, settings are merged, and programs are
// replaced. isGatewayName and settingProblem are separate checks that setUpGateway does not call,
// so names and settings have to be checked before it.
constexpr std::size_t kMaxSettingLine = 149;

void makeFlagFile(const std::string& directory) {
    std::string flag = joinPath(directory, "MAIL.FLG");
    // An existing flag file is not touched, so a repeated set-up does not try to create over a
    // read-only file.
    if (!platform::fileExists(flag)) {
        (void)platform::createNewFile(flag).close();  // empty: nothing written
        (void)platform::setReadOnly(flag, true);      // a flag file that stays writable still flags
    }
}

// The part before the first "=", without trailing spaces: "Name  =x" gives "Name". A line without
// "=" is returned whole, and one of spaces only gives an empty key, because npos + 1 is 0. Leading
// spaces stay and keep a line from matching.
std::string lineKey(const std::string& line) {
    std::string key = line.substr(0, line.find('='));
    key.erase(key.find_last_not_of(' ') + 1);
    return key;
}

// Merges the new settings into the file. Lines with other keys are kept in order, lines whose key
// is set anew are dropped, and the new values go to the end. An empty value therefore removes a
// setting: "A=1", "B=2" with B empty and C as 3 becomes "A=1", "C=3".
bool writeSettings(const GatewaySetup& setup, const std::string& publicDir, std::string* problem) {
    std::string iniPath = joinPath(publicDir, common::kSettingsFileName);
    std::vector<std::string> kept;
    bool existed = platform::fileExists(iniPath);
    if (existed) {
        platform::DosFile file = platform::openFile(iniPath, platform::Access::Read);
        if (!file.isOpen()) {
            *problem = "cannot read the settings file " + iniPath + "; it is left as it is";
            return false;
        }
        common::LineReader reader(file, 4096);
        std::string line;
        while (reader.readLine(line)) {
            bool replaced = false;
            // Keys are compared without regard to case, so an old line is replaced even when it is
            // spelled differently. Empty lines are not carried over.
            for (const auto& [key, value] : setup.settings) {
                replaced = replaced || platform::equalsIgnoreCaseAscii(lineKey(line), key);
            }
            if (!replaced && !line.empty()) {
                kept.push_back(line);
            }
        }
        // readLine also ends the loop on a read error. Without this test a half-read file would be
        // taken as complete and the rest of its settings lost in the rewrite.
        if (reader.failed()) {
            *problem = "cannot read the settings file " + iniPath + "; it is left as it is";
            return false;
        }
    }
    std::vector<std::pair<std::string, std::string>> settings;
    // Defaults go only into a new file; in an existing one a missing key stays missing.
    if (!existed) {
        // What the configuration program would show for them.
        for (const common::Setting* seeded :
             {&common::setting::kGatewayName, &common::setting::kSmfVersion}) {
            const std::string key = seeded->key;
            const std::string value = seeded->configDefault;
            bool given = false;
            // A key counts as given even when its value is empty, so an empty value keeps the
            // default out of a new file.
            for (const auto& setting : setup.settings) {
                given = given || platform::equalsIgnoreCaseAscii(setting.first, key);
            }
            if (!given) {
                settings.emplace_back(key, value);
            }
        }
    }
    settings.insert(settings.end(), setup.settings.begin(), setup.settings.end());
    std::string bytes;
    for (const std::string& line : kept) {
        bytes += line + "\r\n";
    }
    for (const auto& [key, value] : settings) {
        if (!value.empty()) {
            bytes += key + "=" + value + "\r\n";
        }
    }
    // The new content goes to a work file in the same directory and replaces the old one in a
    // single step, so a failed write leaves the earlier settings in place.
    std::string tempPath = joinPath(publicDir, common::kSettingsWorkFileName);
    if (!writeFileBytes(tempPath, bytes, platform::Visibility::Private) ||
        !platform::replaceFile(tempPath, iniPath)) {
        (void)platform::removeFile(tempPath);  // after a failure: best effort
        *problem = "cannot write the settings file " + iniPath;
        return false;
    }
    return true;
}

// The first of the candidate names that exists in the kit directory.
std::optional<std::string> findKitProgram(const std::string& kit,
                                          const std::vector<std::string>& names) {
    // Order is preference: with both ZVCCIN.EXE and zvccin in the kit, the first is taken.
    for (const std::string& name : names) {
        if (platform::fileExists(joinPath(kit, name))) {
            return joinPath(kit, name);
        }
    }
    return std::nullopt;
}

// Tries all programs even when one fails. Failures are appended to *problem, one line for each
// program, and only the final result turns false, so one run reports everything that is missing.
bool installPrograms(const GatewaySetup& setup, const std::string& publicDir, std::string* report,
                     std::string* problem) {
    struct Program {
        const char* installed;
        std::vector<std::string> sources;
    };
    // IMPORT.EXE and EXPORT.EXE may both come from the same "ccpo" file, which is then installed
    // twice under the two names.
    const Program programs[] = {{"INPOST.EXE", {"ZVCCIN.EXE", "zvccin"}},
                                {"IMPORT.EXE", {"IMPORT.EXE", "ccpo"}},
                                {"EXPORT.EXE", {"EXPORT.EXE", "ccpo"}}};
    bool ok = true;
    for (const Program& program : programs) {
        std::optional<std::string> source = findKitProgram(setup.kitDirectory, program.sources);
        std::string target = joinPath(publicDir, program.installed);
        if (!source) {
            *problem += "no " + program.sources[0] + " or " + program.sources[1] + " in " +
                        setup.kitDirectory + ": PUBLIC/" + program.installed + " not installed\n";
            ok = false;
            continue;
        }
        // Copied under a work name and renamed over the program, so a stopped
        // set-up never leaves a program cut short.
        const std::string work = target.substr(0, target.size() - 4) + ".$$$";
        (void)platform::removeFile(work);  // the copy makes it anew anyway
        int error = common::copyFile(*source, work).error();
        stopPoint("mhsim-gateway-copied");
        // The attribute is cleared only after the copy has succeeded, so a failed copy leaves the
        // installed program wholly unchanged.
        if (error == 0 && platform::fileExists(target)) {
            (void)platform::setReadOnly(target, false);  // a read-only one fails the replace below
        }
        if (error == 0) {
            error = platform::replaceFile(work, target).error();
        }
        if (error != 0) {
            (void)platform::removeFile(work);  // after a failure: best effort
            *problem += "cannot copy " + *source + " to " + target + " (DOS error " +
                        std::to_string(error) + ")\n";
            ok = false;
            continue;
        }
        *report += "Installed " + *source + " as PUBLIC/" + program.installed + ".\n";
    }
    // The messages end in a newline to keep them apart; the last one is taken off because the
    // other errors here have none.
    if (!ok && !problem->empty() && problem->back() == '\n') {
        problem->pop_back();
    }
    return ok;
}

}  // namespace

// Accepts 1 to 8 ASCII letters, digits, "-", "#" or "$", which fits a DOS directory name without
// extension. "GW-1" passes; "GATEWAY01" has nine characters and fails.
bool isGatewayName(const std::string& name) {
    if (name.empty() || name.size() > 8) {
        return false;
    }
    for (char c : name) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '#' && c != '$') {
            return false;
        }
    }
    return true;
}

// Returns nothing when the setting can be written as one "key=value" line. The key may hold no
// "=", because lineKey cuts at the first one; the value may.
std::optional<std::string> settingProblem(const std::string& key, const std::string& value) {
    if (key.empty() || key.find_first_of("= ") != std::string::npos) {
        return "the key \"" + key + "\" is empty or holds \"=\" or a space";
    }
    // Read as unsigned so that bytes from 0x80 up pass. As signed values they would be negative
    // and count as control characters. A CR or LF is caught here too; it would split the setting
    // into two lines.
    for (unsigned char c : key + value) {
        if (c < 0x20 || c == 0x7F) {
            return "the setting " + key + " holds a control character";
        }
    }
    // The 1 is for the "=". A key of 10 characters leaves 138 for the value, since 10 + 1 + 138 is
    // 149; the line end is not counted.
    if (key.size() + 1 + value.size() > kMaxSettingLine) {
        return "the setting " + key + " is longer than " + std::to_string(kMaxSettingLine) +
               " characters with its key; the gateway would read only part of it";
    }
    return std::nullopt;
}

bool setUpGateway(const GatewaySetup& setup, std::string* report, std::string* problem) {
    if (!platform::fileExists(netdirPathOf(setup.root))) {
        *problem = setup.root + " is not a mail root (no PUBLIC/NETDIR.TAB); run mhsim init first";
        return false;
    }
    std::string gatewayDir = gatewayDirectoryOf(setup.root, setup.name);
    if (!makeDirectories(gatewayDir)) {
        *problem = "cannot make the directory " + gatewayDir;
        return false;
    }
    makeFlagFile(gatewayDir);
    for (const char* queue : common::kGatewayDirectories) {
        std::string dir = joinPath(gatewayDir, queue);
        if (!makeDirectories(dir)) {
            *problem = "cannot make the directory " + dir;
            return false;
        }
        makeFlagFile(dir);
    }
    std::string publicDir = joinPath(gatewayDir, common::kPublic);
    std::string marker = joinPath(publicDir, common::kInstalledMarkFile);
    if (!platform::fileExists(marker)) {
        (void)platform::createNewFile(marker).close();  // empty: nothing written
    }
    // Settings come before registration, so a gateway whose settings could not be written is not
    // registered by this run.
    if (!writeSettings(setup, publicDir, problem)) {
        return false;
    }
    *report += "Gateway " + setup.name + " in " + gatewayDir + ", settings in PUBLIC/" +
               common::kSettingsFileName + ".\n";
    if (!registerGatewayHost(setup.root, setup.name, report, problem)) {
        return false;
    }
    // Last, so when a program is missing from the kit the result is false but the tree, settings
    // and registration stay. Once the kit is complete, running the set-up again is enough.
    return installPrograms(setup, publicDir, report, problem);
}

}  // namespace zv::sim
