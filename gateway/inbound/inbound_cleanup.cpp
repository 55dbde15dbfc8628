// Start-of-run clean-up of the inbound side. A second name in OPARCEL\ is
// recognised by what it is: the display-name link of an attachment of a
// queued message, a name no queued message names as a parcel, with the
// identity (device and inode) of that attachment's parcel.
// A handled message loses its second names before its file, so every
// second name a stopped run leaves has its message still queued.
#include "gateway/inbound/inbound_cleanup.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/inbound/attachment_fields.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/inbound_import.h"
#include "gateway/inbound/large_body.h"
#include "gateway/inbound/parcel_links.h"
#include "gateway/inbound/smf_header.h"
#include "gateway/inbound/smf_reader.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {
namespace {

struct QueuedParcels {
    std::set<std::string> names;  // every parcel name a queued message names, upper case
    // The second name each attachment of a queued message would get, with
    // the parcel it would name.
    std::vector<std::pair<std::string, std::string>> links;
};

// What the messages of OUT\ (parked ones included) name; with
// withRetired false, handled messages (*.DON) left by a stopped run aside.
QueuedParcels queuedParcels(const control::RunContext& context, bool withRetired = true) {
    QueuedParcels queued;
    const std::string out = context.outDirectory();
    platform::FileSearch search;
    if (!search.first(out + "*.*")) {
        return queued;
    }
    do {
        const std::string& name = search.entry().name;
        if (!withRetired && name.size() > 4 &&
            platform::equalsIgnoreCaseAscii(name.substr(name.size() - 4), kRetiredExtension)) {
            continue;
        }
        platform::DosFile file = platform::openFile(out + name, platform::Access::Read);
        std::string header;
        if (!file.isOpen()) {
            continue;
        }
        readHeaderBytes(file, &header);
        std::vector<std::string> lines = splitHeaderLines(header);
        for (const std::string& name : walkAttachmentField(lines, AttachmentItem::ParcelName)) {
            queued.names.insert(platform::upperAscii(name));
        }
        for (const Attachment& attachment : readAttachmentFields(lines).attachments) {
            std::string link = parcelLinkName(attachment);
            if (!link.empty()) {
                queued.links.emplace_back(link, attachment.parcelName);
            }
        }
    } while (search.next());
    return queued;
}

// A second name is removed only when it is the name the gateway gives an
// attachment of a queued message, no queued message names it as a parcel,
// and it is that attachment's parcel under another name.
void removeStaleParcelLinks(const control::RunContext& context) {
    const std::string directory = context.outParcelDirectory();
    platform::FileSearch parcels;
    if (!parcels.first(directory + "*.*")) {
        return;  // no parcel, so no second name: the queued messages need not be read
    }
    QueuedParcels queued = queuedParcels(context);
    for (const auto& [link, parcel] : queued.links) {
        if (queued.names.count(platform::upperAscii(link)) > 0) {
            continue;
        }
        auto linked = platform::fileIdentity(directory + link);
        auto original = platform::fileIdentity(directory + parcel);
        if (linked && original && *linked == *original && platform::removeFile(directory + link)) {
            control::logPrintf("Removed %s%s: a second name of a queued parcel\n",
                               directory.c_str(), link.c_str());
        }
    }
}

// Reports that wait in PUBLIC\: queued when a journal names them, removed
// when none does (a report whose journal was never written was never
// counted as sent; its recipients are reported again by their next import).
void settleJournals(control::RunContext& context) {
    const std::string publicDirectory = context.publicDirectory();
    const std::string out = context.outDirectory();
    std::set<std::string> referenced;
    platform::FileSearch search;
    if (search.first(publicDirectory + "*" + kJournalExtension)) {
        do {
            const std::string& file = search.entry().name;
            const std::string message = file.substr(0, file.find('.'));
            std::optional<DeliveryJournal> journal = readDeliveryJournal(context, message);
            if (!journal) {
                continue;
            }
            bool queued = queueJournalReports(context, *journal);
            for (const JournalReport& report : journal->reports) {
                if (reportWaits(context, report)) {
                    referenced.insert(platform::upperAscii(report.name));
                }
            }
            if (queued && !platform::fileExists(out + message)) {
                removeDeliveryJournal(context, message);  // its message is gone
            }
        } while (search.next());
    }
    if (search.first(publicDirectory + "*" + kPendingReportExtension)) {
        do {
            const std::string& name = search.entry().name;
            if (referenced.count(platform::upperAscii(name)) == 0) {
                // Tried again at the next start.
                (void)platform::removeFile(publicDirectory + name);
            }
        } while (search.next());
    }
}

// A handled message's parcel name may since have been given to a newer
// message by MHS: the stopped run may have removed the parcel itself before
// it stopped. The name is still the handled message's only when no queued
// message names it and the file there was last written before the message
// was retired.
bool stillRetiredParcel(const std::string& parcelPath, const platform::FileStamp& retiredAt,
                        const QueuedParcels& queued, const std::string& parcelName) {
    if (queued.names.count(platform::upperAscii(parcelName)) > 0) {
        return false;
    }
    std::optional<platform::FileStamp> written = platform::fileStamp(parcelPath);
    return !written || *written <= retiredAt;
}

// Handled messages whose parcels a stopped run did not get to remove.
void finishRetiredMessages(const control::RunContext& context) {
    const std::string out = context.outDirectory();
    platform::FileSearch search;
    if (!search.first(out + "*" + kRetiredExtension)) {
        return;
    }
    const QueuedParcels queued = queuedParcels(context, false);
    const std::string parcels = context.outParcelDirectory();
    do {
        const std::string path = out + search.entry().name;
        std::optional<platform::FileVersion> retired = platform::fileVersion(path);
        platform::DosFile file = platform::openFile(path, platform::Access::Read);
        if (!retired || !file.isOpen()) {
            continue;
        }
        std::string header;
        readHeaderBytes(file, &header);
        (void)file.close();  // only read: nothing to lose
        InboundMessage message;
        for (Attachment& attachment : readAttachmentFields(splitHeaderLines(header)).attachments) {
            if (stillRetiredParcel(parcels + attachment.parcelName, retired->changed, queued,
                                   attachment.parcelName)) {
                message.attachments.push_back(std::move(attachment));
            }
        }
        removeParcels(context, message);
        if (platform::removeFile(path)) {
            control::logPrintf("Removed the parcels of %s, handled by a run that stopped\n",
                               path.c_str());
        }
    } while (search.next());
}

}  // namespace

bool retireHandledMessage(control::RunContext& context, const InboundMessage& message) {
    const std::string path = context.outDirectory() + message.fileName;
    const std::string retired = path + kRetiredExtension;
    // With no parcel to remove in between, the file leaves the queue in one step.
    const bool inTwoSteps = !message.attachments.empty();
    platform::DosResult taken =
        inTwoSteps ? platform::renameFile(path, retired) : platform::removeFile(path);
    if (inTwoSteps && !taken && taken.error() == platform::kDosFileExists) {
        (void)platform::removeFile(retired);  // a leftover of a message of the same name
        taken = platform::renameFile(path, retired);
    }
    if (!taken) {
        control::logPrintf("Error deleting %s (DOS error %d)\n", path.c_str(), taken.error());
        control::noteWorkLeftUndone();
        return false;
    }
    removeDeliveryJournal(context, message.fileName);
    if (message.bodyConverted) {
        // Scratch, made anew.
        (void)platform::removeFile(context.publicDirectory() + kLargeBodyFile);
    }
    removeParcels(context, message);
    if (!inTwoSteps) {
        if (platform::fileExists(retired)) {
            (void)platform::removeFile(retired);  // an earlier message's, left over
        }
    } else if (const platform::DosResult removed = platform::removeFile(retired); !removed) {
        control::logPrintf("Error deleting %s (DOS error %d)\n", retired.c_str(), removed.error());
    }
    return true;
}

void cleanUpInboundWork(control::RunContext& context) {
    const std::string publicDirectory = context.publicDirectory();
    // The import files of a stopped import: they are made anew for every
    // import, and no other program reads them while this run holds the lock:
    // one that cannot be removed is replaced before it is read.
    (void)platform::removeFile(publicDirectory + kImportWorkFile);
    (void)platform::removeFile(publicDirectory + kLargeBodyWorkFile);
    (void)platform::removeFile(publicDirectory + "INPUT.DAT");
    (void)platform::removeFile(publicDirectory + kLargeBodyFile);
    platform::FileSearch search;
    if (search.first(publicDirectory + "*.JN$")) {
        do {
            // Tried again at the next start.
            (void)platform::removeFile(publicDirectory + search.entry().name);
        } while (search.next());
    }
    finishRetiredMessages(context);
    settleJournals(context);
    removeStaleParcelLinks(context);
}

}  // namespace zv::gateway::inbound
