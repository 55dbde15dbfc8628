// Start-of-run clean-up of the inbound side. A second name in OPARCEL\ is
// recognised by what it is: a file that no queued message names, whose
// identity (device and inode) is that of a parcel a queued message names.
// A handled message loses its second names before its file, so every
// second name a stopped run leaves has its message still queued.
#include "gateway/inbound/inbound_cleanup.h"

#include <set>
#include <string>

#include "common/path_rules.h"
#include "gateway/control/activity_log.h"
#include "gateway/inbound/attachment_fields.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/inbound_import.h"
#include "gateway/inbound/smf_header.h"
#include "gateway/inbound/smf_reader.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {
namespace {

// Every parcel name the queued messages of OUT\ (parked ones included) name,
// upper case.
std::set<std::string> namedParcels(const control::RunContext& context) {
    std::set<std::string> names;
    const std::string out = context.gatewayDirectory + "OUT\\";
    platform::FileSearch search;
    if (!search.first(out + "*.*")) {
        return names;
    }
    do {
        platform::DosFile file =
            platform::openFile(out + search.entry().name, platform::Access::Read);
        std::string header;
        if (!file.isOpen()) {
            continue;
        }
        readHeaderBytes(file, &header);
        for (const std::string& name :
             walkAttachmentField(splitHeaderLines(header), AttachmentItem::ParcelName)) {
            names.insert(common::toUpperAscii(name));
        }
    } while (search.next());
    return names;
}

void removeStaleParcelLinks(const control::RunContext& context) {
    const std::string directory = context.gatewayDirectory + "OPARCEL\\";
    std::set<std::string> named = namedParcels(context);
    std::set<platform::FileIdentity> parcels;
    for (const std::string& name : named) {
        if (auto identity = platform::fileIdentity(directory + name)) {
            parcels.insert(*identity);
        }
    }
    if (parcels.empty()) {
        return;
    }
    platform::FileSearch search;
    if (!search.first(directory + "*.*")) {
        return;
    }
    do {
        const std::string& name = search.entry().name;
        if (named.count(common::toUpperAscii(name)) > 0) {
            continue;
        }
        auto identity = platform::fileIdentity(directory + name);
        if (identity && parcels.count(*identity) > 0 && platform::removeFile(directory + name)) {
            control::logPrintf("Removed %s%s: a second name of a queued parcel\n",
                               directory.c_str(), name.c_str());
        }
    } while (search.next());
}

// Reports that wait in PUBLIC\: queued when a journal names them, removed
// when none does (a report whose journal was never written was never
// counted as sent; its recipients are reported again by their next import).
void settleJournals(control::RunContext& context) {
    const std::string publicDirectory = context.publicDirectory();
    const std::string out = context.gatewayDirectory + "OUT\\";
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
            for (const std::string& name : journal->reports) {
                referenced.insert(common::toUpperAscii(name));
            }
            if (queued && !platform::fileExists(out + message)) {
                removeDeliveryJournal(context, message);  // its message is gone
            }
        } while (search.next());
    }
    if (search.first(publicDirectory + "*" + kPendingReportExtension)) {
        do {
            const std::string& name = search.entry().name;
            if (referenced.count(common::toUpperAscii(name)) == 0) {
                platform::removeFile(publicDirectory + name);
            }
        } while (search.next());
    }
}

}  // namespace

void cleanUpInboundWork(control::RunContext& context) {
    const std::string publicDirectory = context.publicDirectory();
    platform::removeFile(publicDirectory + kImportWorkFile);
    platform::removeFile(publicDirectory + kLargeBodyWorkFile);
    platform::FileSearch search;
    if (search.first(publicDirectory + "*.JN$")) {
        do {
            platform::removeFile(publicDirectory + search.entry().name);
        } while (search.next());
    }
    settleJournals(context);
    removeStaleParcelLinks(context);
}

}  // namespace zv::gateway::inbound
