// The directory export and the other listings.
#include "sim/ccpo/directory_export.h"

#include <cstdio>

#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/mail_date.h"
#include "sim/ccpo/text_rules.h"
#include "sim/ccpo/utility_command.h"

namespace zv::sim {

// Builds the directory entries and the three listings an export can ask for. directoryListing puts
// the local users first and the remote entries after them, and both directory formats draw on it;
// the headings come from the stored messages instead. exportListing collects the whole text in
// memory before it replaces the response file, so a listing with no entries still writes an empty
// file.
std::vector<DirectoryListing> directoryListing(const PostOfficeData& data) {
    std::vector<DirectoryListing> entries;
    for (const std::string& user : data.users) {
        entries.push_back({user, 'L', data.name, ""});
    }
    for (const RemoteEntry& remote : data.remotes) {
        entries.push_back({remote.name, 'R', remote.gateway + " " + remote.address, ""});
    }
    return entries;
}

int exportListing(UtilitySession& session, const std::string& responseFile, Listing listing) {
    if (isNullDevice(responseFile)) {
        return kExitOk;  // an account check
    }
    std::string text;
    if (listing == Listing::Properties) {
        text = formatDirectoryExport(directoryListing(session.data));
    } else if (listing == Listing::LongList) {
        // One entry per line with tabs between the fields, such as "ANNA", "R", "GW1 anna";
        // comments are not part of this format.
        for (const DirectoryListing& entry : directoryListing(session.data)) {
            text += entry.name + "\t" + entry.location + "\t" + entry.address + "\r\n";
        }
    } else {
        for (const StoredMessage& message : loadMessageHeads(session.directory)) {
            // A session without a gateway lists no headings, and neither does a message whose
            // queues lack the session's gateway.
            if (!session.gateway.empty() && holdsName(message.queues, session.gateway)) {
                text += "From: " + message.sender + "\r\nDate: " + formatCcMailDate(message.date) +
                        "\r\nSubject: " + message.subject + "\r\n\r\n";
            }
        }
    }
    if (const platform::DosResult written = replaceWholeFile(responseFile, text); !written) {
        reportProblem(session.program,
                      "cannot write " + responseFile + ": " + dosErrorText(written.error()));
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace zv::sim
