// The start-of-run clean-up. Journal entries come first: an unfinished one
// is rolled back into PUBLIC\; a finished one whose message is in IN\ under
// its final name is dropped once IN\ and IPARCEL\ are flushed; any other is
// delivered again (a first time for MHS when its work file shows it never
// got its final name, else with "delivered again" in the log, as MHS may
// have taken it; the record then says so for the later runs that find the
// new copy's work file instead). Then the record of a message handed over at
// once tells how far the stopped run got with the message of EXPORT.DAT: not
// handed over (its parcels already renamed are removed; EXPORT.DAT is
// delivered again, a first time for MHS), still in IN\ (EXPORT.DAT and its
// detached files are removed: it is not delivered twice), or gone (MHS may
// have taken it: the record stays, and the outbound phase delivers it again
// and says so). The journal's records kept aside by the stopped run go.
#include "gateway/outbound/stopped_run.h"

#include "common/queue_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/outbound/delivery_record.h"
#include "gateway/outbound/export_journal.h"
#include "gateway/outbound/outbound_group.h"
#include "gateway/outbound/outbound_phase.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

void settleInterruptedDelivery(const control::RunContext& context) {
    const std::string publicDirectory = context.publicDirectory();
    if (!deliveryRecordExists(publicDirectory)) {
        return;
    }
    const std::optional<DeliveryRecord> record = readDeliveryRecord(publicDirectory);
    if (!record) {
        // Cut short while written: nothing had been handed over yet.
        removeDeliveryRecord(publicDirectory);
        return;
    }
    const std::string exportPath = publicDirectory + "EXPORT.DAT";
    const bool exportKept = holdsExportedMessage(exportPath);
    switch (recordedDelivery(context.gatewayDirectory, *record)) {
        case RecordedDelivery::NotHandedOver:
            for (const std::string& parcel : record->parcels) {
                // Litter, not mail.
                (void)platform::removeFile(context.inParcelDirectory() + parcel);
            }
            removeDeliveryRecord(publicDirectory);
            return;
        case RecordedDelivery::Queued:
            if (exportKept) {
                control::logPrintf(
                    "The message kept in EXPORT.DAT is already queued for MHS as %s: not "
                    "delivered again.\n",
                    record->messageName.c_str());
                if (!platform::removeFile(exportPath)) {
                    control::logPrintf("Error deleting file %s\n", exportPath.c_str());
                    return;
                }
            }
            break;
        case RecordedDelivery::Gone:
            if (exportKept) {
                return;
            }
            break;
    }
    removeDetachedFiles(publicDirectory, record->detachedFiles);
    removeDeliveryRecord(publicDirectory);
}

void removeParcels(const control::RunContext& context, const DeliveryRecord& record) {
    for (const std::string& parcel : record.parcels) {
        (void)platform::removeFile(context.inParcelDirectory() + parcel);
    }
}

// Before any work file is removed: a work file in IN\ is what shows that a
// journaled message never reached MHS.
void settleJournal(const control::RunContext& context) {
    const std::string publicDirectory = context.publicDirectory();
    removeDoneEntries(publicDirectory);
    const std::vector<JournalEntry> entries = journalEntries(publicDirectory);
    if (entries.empty()) {
        return;
    }
    OutboundGroup group(context);
    for (const JournalEntry& entry : entries) {
        if (!isFinishedEntry(entry)) {
            if (!rollBackEntry(publicDirectory, entry)) {
                control::logPrintf("Error renaming file in %s\n", publicDirectory.c_str());
                control::noteWorkLeftUndone();
            }
            continue;
        }
        const std::optional<DeliveryRecord> record = readJournalRecord(entry);
        const RecordedDelivery delivery =
            record ? recordedDelivery(context.gatewayDirectory, *record) : RecordedDelivery::Gone;
        if (delivery == RecordedDelivery::Queued) {
            // Whole in place; dropped with the group, once the names are durable.
            group.add(ComposedMessage(), entry);
            continue;
        }
        if (delivery == RecordedDelivery::NotHandedOver) {
            removeParcels(context, *record);
        }
        control::logPrintf("Delivering the message kept in %s by an earlier run.\n",
                           entry.exportPath().c_str());
        DeliveryRecord known = record.value_or(DeliveryRecord());
        if (delivery == RecordedDelivery::Gone || known.handedBefore) {
            known.handedBefore = true;  // the copy now made is a second one
            control::logMessage(
                "It may have reached MHS before that run stopped: delivered again.\n");
            control::flushLog();  // said before the second copy can reach MHS
        }
        if (!redeliverJournalEntry(context, group, entry, known)) {
            break;  // the rest stays in the journal for a later run
        }
    }
    (void)group.commit();
}

void removeWorkFiles(const std::string& directory) {
    const int removed = common::removeStaleQueueWork(directory);
    if (removed > 0) {
        control::logPrintf("Removed %d unfinished file(s) left in %s by a stopped run.\n", removed,
                           directory.c_str());
    }
}

}  // namespace

void cleanUpAfterStoppedRun(const control::RunContext& context) {
    settleJournal(context);
    removeSpareRecords(context.publicDirectory());  // kept aside by a stopped run
    settleInterruptedDelivery(context);
    removeWorkFiles(context.inDirectory());
    removeWorkFiles(context.inParcelDirectory());
    removeWorkFiles(context.publicDirectory());
}

}  // namespace zv::gateway::outbound
