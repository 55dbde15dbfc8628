// The SMF-71 update writer and the full SMF-71 update. One update at a time
// is written into ZVCCMAIL.T71 (CR LF lines); when it is finished with at
// least one entry, the file is copied into a parcel in IPARCEL\ and a
// "Novell SMF Directory Information Message" naming it goes into IN\.
// ZVCCMAIL.T71 stays on disk until the next update truncates it.
#include "gateway/dirsync/smf71_update.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "common/checked_writer.h"
#include "common/date_forms.h"
#include "common/queue_file.h"
#include "common/whole_file.h"
#include "gateway/addressing/mapping_table.h"
#include "gateway/addressing/mhs_address.h"
#include "gateway/addressing/name_forms.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/dirsync/queue_file.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {
namespace {

// Builds directory updates for the SMF-71 partner as text entries and hands each finished file
// over for queueing. The functions share one static UpdateWriter, so the calls run in order:
// begin, then any number of user entries, then finish or abandon. While its file is not open,
// because output is off or creation failed, adding entries has no effect. A failed write is not
// reported by the call that made it, but shows in the in-progress query and at the finish. The
// full update runs this cycle once per workgroup.
constexpr std::size_t kMaxWorkgroups = 1000;

struct UpdateWriter {
    platform::DosFile file;  // open while an update is being written
    // Over `file`, writing each entry at once: the user scan's journal asks
    // after every entry whether it is going to be sent.
    std::optional<common::CheckedWriter> out;
    std::string path;
    int entries = 0;
    bool full = false;
    bool notCreated = false;  // ZVCCMAIL.T71 could not be created: nothing is sent
};

UpdateWriter& writer() {
    static UpdateWriter state;
    return state;
}

void put(const std::string& text) {
    UpdateWriter& update = writer();
    if (update.out) {
        update.out->put(text);
    }
}

bool outputOn(const control::RunContext& context) {
    return !context.settings.smf71LongName.empty() && !context.settings.smf71DirSyncWith.empty();
}

std::string dateLine(const platform::DateTime& when) {
    char line[80];
    // Day and hour are padded with a blank, minute and second with a zero: day 5 at 9:07:03 starts
    // "Date= 5-" and ends " 9:07:03".
    std::snprintf(line, sizeof line, "Date=%2d-%s-%d %2d:%02d:%02d\r\n", when.day,
                  common::monthName(when.month), when.year, when.hour, when.minute, when.second);
    return line;
}

std::string informationMessage(const control::RunContext& context, const std::string& parcel) {
    // The version line has to bring its own line end, since "To: " follows it directly. Header
    // lines end in LF and body lines in CR LF; the empty line separates the two.
    return context.smfVersionLine + "To: " + context.settings.smf71DirSyncWith + "\n" +
           "From: NME-CMP-@" + context.settings.smf71LongName + "\n" +
           "Subject: Novell SMF Directory Information Message\n" + "Attachment: " + parcel + "\n" +
           "Attachment-type: CMP-ASCII\n" + "Attachment-encoding: IBM-437\n" + "\n" +
           "This message contains an attachment holding\r\n" +
           "Novell SMF directory information data.\r\n\r\n";
}

}  // namespace

void beginSmf71Update(const control::RunContext& context, bool full, const std::string& workgroup) {
    UpdateWriter& update = writer();
    (void)update.file.close();  // an unfinished update of an earlier pass is given up
    update.out.reset();
    update.entries = 0;
    update.full = full;
    // Cleared before the output test, so that a creation failure of an earlier update cannot make
    // a later finish return false.
    update.notCreated = false;
    if (!outputOn(context)) {
        return;
    }
    update.path = context.publicDirectory() + kSmf71UpdateFile;
    update.file = platform::createFile(update.path);
    if (!update.file.isOpen()) {
        control::logPrintf("Error creating %s: the SMF-71 update is not sent\n", kSmf71UpdateFile);
        control::noteWorkLeftUndone();
        update.notCreated = true;
        return;
    }
    update.out.emplace(update.file, common::WriteTiming::AtOnce);
    std::string preamble = "[PREAMBLE]\r\nOrigin=" + context.settings.smf71LongName +
                           "\r\nVersion=1\r\n" + dateLine(platform::now());
    if (!workgroup.empty()) {
        preamble += "Work-Group=" + workgroup + "\r\n";
    }
    preamble += std::string("Type=") + (full ? "Full" : "Update") + "\r\n\r\n";
    put(preamble);
}

void writeSmf71User(Smf71EntryMode mode, const store::HostUserRecord& record,
                    const std::string& workgroup, const std::string& host) {
    UpdateWriter& update = writer();
    if (!update.file.isOpen()) {
        return;
    }
    std::string entry = "[USER]";
    // The mode matters only in a partial update, where a deletion opens with "[USER] (DELETE)"; in
    // a full update the line is plain "[USER]" for either mode.
    if (!update.full) {
        entry += mode == Smf71EntryMode::Create ? " (CREATE)" : " (DELETE)";
    }
    entry += "\r\nSMF-Name=" + addressing::toFirstNameFirst(record.fullName) + "@" + workgroup;
    entry += "\r\nFullName=" + addressing::toLastNameFirstCompact(record.fullName) + "\r\n";
    // Both halves of the short address must pass the check; otherwise the line is left out and the
    // entry carries the full-name lines alone.
    if (addressing::isSmf70UserName(record.shortName) && addressing::isSmf70UserName(host)) {
        entry += "SMF-Short-Name=" + record.shortName + "@" + host + "\r\n";
    }
    entry += "\r\n";
    put(entry);
    // Counted whether or not the write succeeded; the finish asks the writer about that
    // separately.
    ++update.entries;
}

bool finishSmf71Update(const control::RunContext& context, const BeforeQueued& beforeQueued) {
    UpdateWriter& update = writer();
    if (!update.file.isOpen()) {
        // False only after a failed creation; with output off, or with no update open, there was
        // nothing to send and the result is true.
        return !update.notCreated;
    }
    // Has to run while the file is still open. The flush is skipped when the writer has already
    // failed, and either failure keeps the update from being sent.
    const bool whole = update.out->finish() && update.file.flush();
    (void)update.file.close();  // flushed above, or given up
    update.out.reset();
    // Tested before the write result: an update without entries is a success even if its preamble
    // could not be written.
    if (update.entries == 0) {
        return true;
    }
    // The text to send is read back from disk after the close, so an unreadable file stops the
    // update just as a failed write does.
    const std::optional<std::string> content =
        whole ? common::readWholeFile(update.path) : std::nullopt;
    if (!content) {
        control::logPrintf("Error writing %s: the SMF-71 update is not sent\n", kSmf71UpdateFile);
        control::noteWorkLeftUndone();
        return false;
    }
    return queueDirectoryMessage(
        context, *content,
        [&context](const std::string& parcel) { return informationMessage(context, parcel); },
        WithoutParcel::Stop, beforeQueued);
}

bool smf71UpdateInProgress() {
    const UpdateWriter& update = writer();
    // The open test must come first: begin sets file and writer together, finish and abandon clear
    // both, so the writer exists whenever the file is open.
    return update.file.isOpen() && update.out->ok();
}

void abandonSmf71Update() {
    UpdateWriter& update = writer();
    (void)update.file.close();  // never sent: nothing to keep
    update.out.reset();
    update.entries = 0;
}

bool runFullSmf71Update(const control::RunContext& context) {
    const addressing::MappingTable mapping =
        addressing::loadMappingTable(context.publicDirectory());
    if (!mapping.readable) {
        // No update was started, so an unreadable mapping table does not count as a failed send.
        return true;
    }
    control::logMessage("Generating full directory update to SMF-71...\n");
    // Rows without a workgroup route nothing and give no MHS address.
    std::vector<std::string> workgroups;
    for (const addressing::MappingRow& row : mapping.rows) {
        bool known = row.workgroup.empty();
        for (const std::string& seen : workgroups) {
            known = known || platform::equalsIgnoreCaseAscii(seen, row.workgroup);
        }
        // Rows "Sales", "SALES" and an empty one give the single workgroup "Sales", in the
        // spelling met first. Workgroups beyond the limit get no update.
        if (!known && workgroups.size() < kMaxWorkgroups) {
            workgroups.push_back(row.workgroup);
        }
    }
    std::string record;
    bool sent = true;
    for (const std::string& workgroup : workgroups) {
        beginSmf71Update(context, true, workgroup);
        for (const addressing::MappingRow& row : mapping.rows) {
            if (!platform::equalsIgnoreCaseAscii(row.workgroup, workgroup)) {
                continue;
            }
            const std::optional<std::string> base = addressing::hostFileBase(mapping, row.host);
            store::KeyedStore hostStore;
            if (!base || !hostStore.open(*base, true)) {
                // Only this host's users are left out; the workgroup's other hosts are still
                // written.
                continue;
            }
            for (std::uint32_t i = 0; hostStore.readAt(i, record); ++i) {
                const store::HostUserRecord user = store::decodeHostUserRecord(record);
                if (user.fullName.empty()) {
                    continue;
                }
                control::logPrintf("MHS:  Adding %s (%s@%s)\n", user.fullName.c_str(),
                                   user.fullName.c_str(), workgroup.c_str());
                writeSmf71User(Smf71EntryMode::Create, user, workgroup, row.host);
            }
            hostStore.close();
        }
        // The finish stands on the left so that it runs even after an earlier workgroup failed;
        // with the operands swapped, one failure would leave all later updates unsent.
        sent = finishSmf71Update(context) && sent;
    }
    control::logMessage("SMF-71 Directory Update Complete.\n");
    return sent;
}

}  // namespace zv::gateway::dirsync
