// Applying a directory import file.
#include "sim/ccpo/directory_import.h"

#include <algorithm>
#include <cstdio>

#include "common/whole_file.h"
#include "platform/ascii_case.h"
#include "sim/ccpo/directory_file.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

// Applies a parsed directory import to the remote entries of a post office and saves them in one
// go. Changes are worked through in file order on a copy of the session's data, with refused
// entries gathered as problems beside those the parser found. After the loop the problems are
// reported, the copy is saved if something changed, and a summary is printed. A failed save
// returns its own exit code and skips the summary.
int importDirectory(UtilitySession& session, const std::string& responseFile) {
    const std::string& program = session.program;
    int error = 0;
    const auto content = common::readWholeFile(responseFile, platform::Sharing::DenyNone, &error);
    if (!content) {
        reportProblem(program, "cannot read the directory import file " + responseFile + ": " +
                                   dosErrorText(error));
        return kExitBadInput;
    }
    const DirectoryImportParse parse = parseDirectoryImport(*content);
    std::vector<std::string> problems = parse.problems;
    // Edits go to a copy, so later entries see the earlier ones while session.data stays as it
    // was, whether or not the save succeeds.
    PostOfficeData data = session.data;
    int added = 0;
    int removed = 0;
    for (const DirectoryChange& change : parse.changes) {
        const std::string where = "line " + std::to_string(change.line) + ": ";
        if (const auto problem = userNameProblem(change.name)) {
            problems.push_back(where + "\"" + change.name + "\": " + *problem);
            continue;
        }
        // Checked before the removal branch, so a local user's name is refused for additions and
        // removals alike.
        if (findUser(data, change.name) != nullptr) {
            problems.push_back(where + "\"" + change.name +
                               "\" is a user of this post office; entry not taken");
            continue;
        }
        const std::string_view address = trimSpaces(change.address);
        // The first word is the gateway and the rest the address: "GW1 anna b" gives "GW1" and
        // later "anna b". With no blank, space is npos and the whole text is the gateway name.
        const std::size_t space = address.find_first_of(" \t");
        const std::string_view gatewayName = address.substr(0, space);
        if (change.removal) {
            // A removal through one gateway leaves the entries of another alone.
            auto it =
                std::find_if(data.remotes.begin(), data.remotes.end(), [&](const RemoteEntry& r) {
                    return platform::equalsIgnoreCaseAscii(r.name, change.name);
                });
            // A name that is already gone is only mentioned on stderr; it is not a problem, so it
            // does not alter the exit code.
            if (it == data.remotes.end()) {
                std::fprintf(stderr, "%s: %s\"%s\" is not in the directory; nothing to remove\n",
                             program.c_str(), where.c_str(), change.name.c_str());
            } else if (!gatewayName.empty() && findGateway(data, gatewayName) != nullptr &&
                       !platform::equalsIgnoreCaseAscii(it->gateway, gatewayName)) {
                std::fprintf(stderr, "%s: %s\"%s\" is reached through %s, not %s; not removed\n",
                             program.c_str(), where.c_str(), change.name.c_str(),
                             it->gateway.c_str(), std::string(gatewayName).c_str());
            } else {
                data.remotes.erase(it);
                ++removed;
            }
            continue;
        }
        const std::string_view remoteAddress = space == std::string_view::npos
                                                   ? std::string_view()
                                                   : trimSpaces(address.substr(space));
        const GatewayAccount* gateway = findGateway(data, gatewayName);
        if (gateway == nullptr) {
            problems.push_back(where + "\"" + change.name + "\": \"" + std::string(gatewayName) +
                               "\" is not a gateway of this post office");
            continue;
        }
        if (remoteAddress.empty() || hasControlCharacter(remoteAddress)) {
            problems.push_back(where + "\"" + change.name + "\": no usable address behind " +
                               gateway->name);
            continue;
        }
        // Takes the gateway's name from the account, so the entry carries the stored spelling and
        // not the one in the import file.
        RemoteEntry entry{change.name, gateway->name, std::string(remoteAddress)};
        bool replaced = false;
        for (RemoteEntry& present : data.remotes) {
            if (platform::equalsIgnoreCaseAscii(present.name, change.name)) {
                present = entry;
                replaced = true;
            }
        }
        // Appending only when no name matched, ignoring case, keeps an import from adding a second
        // entry for the same name.
        if (!replaced) {
            data.remotes.push_back(entry);
        }
        // Counts additions applied, not entries gained: two lines for one new name count 2 but
        // leave one entry.
        ++added;
    }
    for (const std::string& problem : problems) {
        reportProblem(program, responseFile + " " + problem);
    }
    // Nothing is written when every entry was refused or had nothing to remove.
    if (added > 0 || removed > 0) {
        Failure failure;
        if (!savePostOffice(session.directory, data, &failure)) {
            reportProblem(program, failure.message + "; the directory is unchanged");
            return failure.exitCode;
        }
    }
    std::printf("%s: directory: %d entr%s added or updated, %d removed, %zu refused\n",
                program.c_str(), added, added == 1 ? "y" : "ies", removed, problems.size());
    // One refused entry is enough for kExitPartly, even though the others have been saved by now.
    return problems.empty() ? kExitOk : kExitPartly;
}

}  // namespace zv::sim
