// zvtool queue GATEWAY-DIR [-v]: what waits in the gateway's queues, one
// line a message: OUT\ (from MHS, for the post office), the directory
// messages parked in OUT\ as *.DIR, and IN\ (from the gateway, for MHS).
// Read-only: files are opened deny-none, a file a writer holds is listed as
// busy without being opened, and work files (*.$$$) are only counted.
#include <cstdio>
#include <ctime>

#include "common/path_rules.h"
#include "common/queue_file.h"
#include "common/site_names.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "tools/zvtool/commands.h"
#include "tools/zvtool/message_file.h"
#include "tools/zvtool/record_text.h"
#include "tools/zvtool/zvtool.h"

namespace zv::tools {

namespace {

// The calendar fields go into the C library's form, where years count from 1900 and months from 0,
// so March 1996 becomes tm_year 96 and tm_mon 2. The result is compared with the stamp.seconds of
// found files, so both must count from the same start. If mktime cannot represent the time it
// returns -1, and formatAge then gives 0s for files with later stamps.
std::int64_t secondsNow() {
    const platform::DateTime now = platform::now();
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    // A value of -1 lets mktime work out whether daylight saving time applies; a fixed 0 or 1
    // could put the ages an hour off.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

std::string countOf(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One set of totals runs through all three sections. A file raises at most one of messages, busy
// and damaged, and a file that vanished raises none, so these can add up to less than the section
// counts. workFiles comes from a separate search.
struct QueueTotals {
    std::size_t messages = 0;
    std::size_t busy = 0;
    std::size_t damaged = 0;
    std::size_t workFiles = 0;
};

// The parcels of a message: display name and size in the parcel directory.
std::string parcelText(const gateway::inbound::InboundMessage& message,
                       const std::string& parcelDirectory) {
    if (message.attachments.empty()) {
        return "no parcels";
    }
    std::string text = "parcels:";
    for (std::size_t i = 0; i < message.attachments.size(); ++i) {
        const auto& attachment = message.attachments[i];
        // No length means no file, and the parcel is then listed as missing, as in "parcels: A.TXT
        // 120, B.DOC missing".
        const std::optional<std::int64_t> size =
            platform::fileLength(parcelDirectory + attachment.parcelName);
        text += (i == 0 ? " " : ", ") + attachment.displayName + " " +
                (size ? std::to_string(*size) : std::string("missing"));
    }
    return text;
}

// Each state of the file gives one line, and only a readable message gets past the state checks to
// its sender, recipients and parcels. The body is not asked for, since nothing here shows it.
std::string messageLine(const platform::FindEntry& entry, std::int64_t now, const std::string& path,
                        const std::string& parcelDirectory, bool verbose, QueueTotals& totals) {
    char lead[64];
    // With a name of up to 12 characters the columns take 28 characters; snprintf cuts a longer
    // name to what the buffer holds.
    std::snprintf(lead, sizeof lead, "%-12s %4s %8lld  ", entry.name.c_str(),
                  formatAge(now - entry.stamp.seconds).c_str(), static_cast<long long>(entry.size));
    SmfFile smf = readSmfFile(path, false);
    if (smf.state == FileState::Busy) {
        ++totals.busy;
        return lead + std::string("busy: held by a writer\n");
    }
    // The search found the file but it was gone when read, which can happen while other programs
    // work on the queue. It enters no total.
    if (smf.state == FileState::Missing) {
        return lead + std::string("gone: taken while listed\n");
    }
    if (smf.state == FileState::Damaged) {
        ++totals.damaged;
        return lead + ("damaged: " + smf.damage + "\n");
    }
    ++totals.messages;
    const auto& message = smf.message;
    // This is a reference, so smf must stay alive and unchanged until the line is built.
    const std::vector<std::string>& recipients = deliveryList(message);
    std::string line = lead + shown(message.from.empty() ? "(no sender)" : message.from) + " -> ";
    if (recipients.empty()) {
        line += "(no recipient)";
    } else {
        line += shown(recipients.front());
        if (recipients.size() > 1) {
            // The first recipient is already named, so a list of three ends in "and 2 more".
            line += " and " + std::to_string(recipients.size() - 1) + " more";
        }
    }
    line += "  " + quoted(message.subject) + "  " + parcelText(message, parcelDirectory) + "\n";
    if (verbose) {
        // All three lists are written out, whichever one deliveryList chose, so an address that
        // stands in two of them appears twice.
        const std::pair<const char*, const std::vector<std::string>*> lists[] = {
            {"to", &message.toList},
            {"copies-to", &message.copiesToList},
            {"send-to", &message.sendToList}};
        for (const auto& [field, list] : lists) {
            for (const std::string& address : *list) {
                line += std::string("    ") + field + ": " + shown(address) + "\n";
            }
        }
    }
    return line;
}

// One section: the files of `pattern` in the queue directory.
void listSection(const std::string& title, const std::string& queue, const char* pattern,
                 const std::string& parcelDirectory, std::int64_t now, bool verbose,
                 std::string& out, QueueTotals& totals) {
    // The lines are collected apart from the output because the heading above them needs the final
    // count.
    std::string lines;
    std::size_t count = 0;
    platform::FileSearch search;
    for (bool found = search.first(queue + pattern); found; found = search.next()) {
        const platform::FindEntry& entry = search.entry();
        if (platform::equalsIgnoreCaseAscii(entry.name, "MAIL.FLG")) {
            continue;
        }
        // The file is counted before it is read, so the heading also includes busy, damaged and
        // vanished files, unlike totals.messages.
        ++count;
        lines += messageLine(entry, now, queue + entry.name, parcelDirectory, verbose, totals);
    }
    out += "-- " + title + ": " + countOf(count, "message", "messages") + "\n" + lines;
}

std::size_t countWorkFiles(const std::string& queue) {
    std::size_t count = 0;
    platform::FileSearch search;
    const std::string pattern = queue + "*" + std::string(common::kQueueWorkExtension);
    for (bool found = search.first(pattern); found; found = search.next()) {
        ++count;
    }
    return count;
}

}  // namespace

// Division drops the remainder and the limits are tested from small to large: 59 gives 59s, 3599
// gives 59m, and hours run up to 47h before 172800 seconds become 2d.
std::string formatAge(std::int64_t seconds) {
    // A file stamped later than the clock reading counts as new instead of showing a negative age.
    if (seconds < 0) {
        seconds = 0;
    }
    if (seconds < 60) {
        return std::to_string(seconds) + "s";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + "m";
    }
    if (seconds < 48 * 3600) {
        return std::to_string(seconds / 3600) + "h";
    }
    return std::to_string(seconds / 86400) + "d";
}

// The switch may stand before or after the directory; whatever is not the switch counts as a word,
// so an unknown option ends in the usage error or is taken as the directory.
int queueCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
    bool verbose = false;
    std::vector<std::string> words;
    for (const std::string& arg : args) {
        if (arg == "-v" || arg == "--verbose") {
            verbose = true;
        } else {
            words.push_back(arg);
        }
    }
    if (words.size() != 1) {
        return usageError(err, "queue takes one GATEWAY-DIR");
    }
    const std::string gateway = common::normalisePath(words[0]);
    const std::string outQueue = common::outQueueOf(gateway);
    const std::string inQueue = common::inQueueOf(gateway);
    // Both queues must exist before anything is listed, so a wrong directory gives an error and
    // not three empty sections.
    if (!platform::directoryExists(outQueue) || !platform::directoryExists(inQueue)) {
        err += "zvtool: " + words[0] +
               " is not a gateway directory (it has no OUT and IN queues); give the "
               "directory under GATES that holds them\n";
        return kExitUsageOrOpen;
    }
    // The clock is read once, so the ages in all sections refer to the same moment.
    const std::int64_t now = secondsNow();
    QueueTotals totals;
    // In a DOS pattern "*." matches names without an extension, which keeps the parked *.DIR files
    // and the work files out of this section.
    listSection("OUT\\ waiting for the post office", outQueue, "*.", common::outParcelsOf(gateway),
                now, verbose, out, totals);
    listSection("OUT\\ parked directory messages", outQueue, "*.DIR", common::outParcelsOf(gateway),
                now, verbose, out, totals);
    listSection("IN\\ waiting for MHS", inQueue, "*.", common::inParcelsOf(gateway), now, verbose,
                out, totals);
    totals.workFiles = countWorkFiles(outQueue) + countWorkFiles(inQueue);
    out += "-- " + countOf(totals.messages, "message", "messages") + " queued, " +
           countOf(totals.workFiles, "work file", "work files") + " being written (*.$$$), " +
           std::to_string(totals.busy) + " busy, " + std::to_string(totals.damaged) + " damaged\n";
    // Busy or damaged files do not change the exit code; they show only in the listing.
    return kExitOk;
}

}  // namespace zv::tools
