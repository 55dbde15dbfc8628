// Reading, writing and replaying the journal of an inbound message.
#include "gateway/inbound/delivery_journal.h"

#include <set>

#include "common/file_stamp.h"
#include "common/whole_file.h"

#include "gateway/control/activity_log.h"
#include "gateway/inbound/delivery_reports.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {
namespace {

// Keeps the progress record of an inbound message as a small text file and replays the reports it
// names. parseDeliveryJournal and formatDeliveryJournal convert between the text and a
// DeliveryJournal, while the read, write and remove functions handle the file itself.
// journalOfQueuedMessage adds the check that a journal belongs to the message now queued, by
// comparing the stamp stored at the last write with that of the queued file. Reading, writing and
// removing share a set of paths known to have no journal, so their order decides whether a removal
// goes to the disk.
constexpr const char* kJournalWorkExtension = ".JN$";
constexpr std::size_t kMaxJournalBytes = 4 * 1048576;

// The journals found missing by a read and not written since: removing one
// needs no look-up, as no other program writes journals and the run holds
// its lock.
std::set<std::string>& journalsKnownMissing() {
    static std::set<std::string> paths;
    return paths;
}

// A file that cannot be opened gives nullopt, which is different from an empty file; the reading
// is bounded by kMaxJournalBytes.
std::optional<std::string> readSmallFile(const std::string& path) {
    platform::DosFile file = platform::openFile(path, platform::Access::Read);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    return common::readRest(file, kMaxJournalBytes);
}

// Compares from the first character, case and blank included, and leaves *value alone when the
// prefix differs, so the parser can try one prefix after another.
bool takeValue(const std::string& line, const std::string& prefix, std::string* value) {
    if (line.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    *value = line.substr(prefix.size());
    return true;
}

// Length and time of the queued file, for example "1234 1700000000 0". It is empty when either
// cannot be had, and formatDeliveryJournal then writes no Message line.
std::string messageStampOf(const control::RunContext& context, const std::string& name) {
    const std::string path = context.outDirectory() + name;
    auto size = platform::fileLength(path);
    auto stamp = platform::fileStamp(path);
    if (!size || !stamp) {
        return {};
    }
    return std::to_string(*size) + " " + std::to_string(stamp->seconds) + " " +
           std::to_string(stamp->nanoseconds);
}

}  // namespace

std::string journalPath(const control::RunContext& context, const std::string& messageName) {
    return context.publicDirectory() + messageName + kJournalExtension;
}

// Lines that match no known form are skipped without an error, so an empty text gives an empty
// journal.
DeliveryJournal parseDeliveryJournal(const std::string& text) {
    DeliveryJournal journal;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t end = text.find('\n', p);
        if (end == std::string::npos) {
            break;  // a line without end was never written whole
        }
        std::string line = text.substr(p, end - p);
        p = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string value;
        if (takeValue(line, "Message: ", &value)) {
            journal.messageStamp = value;
        } else if (takeValue(line, "Unknown: ", &value)) {
            journal.unknown.push_back(value);
        } else if (takeValue(line, "Delivered: ", &value)) {
            journal.delivered.push_back(value);
        } else if (takeValue(line, "Report: ", &value)) {
            // The stamp contains blanks itself, so only the first one splits: "A.RPT 7 120 5 0"
            // gives the name A.RPT and the stamp "7 120 5 0". Without a blank the whole value is
            // the name and the stamp stays empty.
            const std::size_t space = value.find(' ');
            journal.reports.emplace_back(value.substr(0, space),
                                         space == std::string::npos ? "" : value.substr(space + 1));
        } else if (line == "Confirmed") {
            journal.confirmed = true;
        } else if (line == "Returned") {
            journal.returned = true;
        }
    }
    return journal;
}

// Writes what parseDeliveryJournal reads back, with the order inside each list kept. Empty stamps
// and flags that are not set leave no trace in the text.
std::string formatDeliveryJournal(const DeliveryJournal& journal) {
    std::string text;
    if (!journal.messageStamp.empty()) {
        text += "Message: " + journal.messageStamp + "\r\n";
    }
    for (const std::string& name : journal.unknown) {
        text += "Unknown: " + name + "\r\n";
    }
    for (const std::string& name : journal.delivered) {
        text += "Delivered: " + name + "\r\n";
    }
    for (const JournalReport& report : journal.reports) {
        text +=
            "Report: " + report.name + (report.stamp.empty() ? "" : " " + report.stamp) + "\r\n";
    }
    if (journal.confirmed) {
        text += "Confirmed\r\n";
    }
    if (journal.returned) {
        text += "Returned\r\n";
    }
    return text;
}

std::optional<DeliveryJournal> readDeliveryJournal(const control::RunContext& context,
                                                   const std::string& messageName) {
    const std::string path = journalPath(context, messageName);
    // Only a missing file goes into the set. A journal that is there but cannot be opened must
    // stay out of it, or removeDeliveryJournal would leave it on disk.
    if (!platform::fileExists(path)) {
        journalsKnownMissing().insert(path);
        return std::nullopt;
    }
    std::optional<std::string> text = readSmallFile(path);
    if (!text) {
        return std::nullopt;
    }
    return parseDeliveryJournal(*text);
}

DeliveryJournal journalOfQueuedMessage(const control::RunContext& context,
                                       const std::string& messageName) {
    std::optional<DeliveryJournal> journal = readDeliveryJournal(context, messageName);
    if (!journal) {
        return {};
    }
    // A journal without a Message line has nothing to compare and is taken as this message's own.
    if (journal->messageStamp.empty() ||
        journal->messageStamp == messageStampOf(context, messageName)) {
        return *journal;
    }
    control::logPrintf(
        "%s belongs to an earlier message %s: its reports are queued, it is dropped\n",
        journalPath(context, messageName).c_str(), messageName.c_str());
    // The journal goes only once none of its reports has to wait any longer; until then it stays,
    // because it is the record that names them.
    if (queueJournalReports(context, *journal)) {
        removeDeliveryJournal(context, messageName);
    }
    return {};
}

bool writeDeliveryJournal(const control::RunContext& context, const std::string& messageName,
                          const DeliveryJournal& given) {
    // The stamp in `given` is not used but taken afresh from the queued file, so the message must
    // still be in the queue directory. With the file gone the stamp would be empty, and the
    // journal would pass for that of any later message of the same name.
    DeliveryJournal journal = given;
    journal.messageStamp = messageStampOf(context, messageName);
    const std::string path = journalPath(context, messageName);
    // Done before the write is tried, so that after a failure, too, a later removal looks at the
    // disk.
    journalsKnownMissing().erase(path);
    const std::string work = context.publicDirectory() + messageName + kJournalWorkExtension;
    platform::DosFile file = platform::createFile(work, platform::Sharing::Exclusive);
    // replaceFile flushes the work file before it renames it into place.
    bool written = file.isOpen() && file.write(formatDeliveryJournal(journal));
    // close() stands first so that it runs after a failed write as well. Its own result counts,
    // since only a whole file may replace the old journal.
    written = file.close() && written;
    if (!written || !platform::replaceFile(work, path)) {
        (void)platform::removeFile(work);  // after a failure: best effort
        control::logPrintf("Error writing %s\n", path.c_str());
        return false;
    }
    return true;
}

void removeDeliveryJournal(const control::RunContext& context, const std::string& messageName) {
    // The entry is used up here: the first removal after a read that found nothing returns at
    // once, a second one goes to the disk.
    if (journalsKnownMissing().erase(journalPath(context, messageName)) > 0) {
        return;
    }
    // One left behind is removed at the next start, its message being gone.
    (void)platform::removeFile(journalPath(context, messageName));
}

std::string reportStampOf(const control::RunContext& context, const std::string& name) {
    return common::fileStamp(context.publicDirectory() + name);
}

bool reportWaits(const control::RunContext& context, const JournalReport& report) {
    // Needs its own case: the stamp of a missing file is empty too, so the comparison below would
    // take a missing report for a waiting one.
    if (report.stamp.empty()) {
        return platform::fileExists(context.publicDirectory() + report.name);
    }
    return reportStampOf(context, report.name) == report.stamp;
}

bool queueJournalReports(const control::RunContext& context, const DeliveryJournal& journal) {
    bool all = true;
    for (const JournalReport& report : journal.reports) {
        // Reports that no longer wait count as done. The loop goes on after a failure, so one
        // report that cannot be queued does not hold up the others.
        if (reportWaits(context, report) && !queuePendingReport(context, report.name)) {
            all = false;
        }
    }
    return all;
}

}  // namespace zv::gateway::inbound
