// The start-of-run clean-up. A delivery record tells how far the stopped run
// got with the message of EXPORT.DAT: not handed over (its parcels already
// renamed are removed; EXPORT.DAT is delivered again, a first time for MHS),
// still in IN\ (EXPORT.DAT and its detached files are removed: it is not
// delivered twice), or gone (MHS may have taken it: the record stays, and the
// outbound phase delivers it again and says so).
#include "gateway/outbound/stopped_run.h"

#include "common/queue_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/outbound/delivery_record.h"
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

void removeWorkFiles(const std::string& directory) {
    const int removed = common::removeStaleQueueWork(directory);
    if (removed > 0) {
        control::logPrintf("Removed %d unfinished file(s) left in %s by a stopped run.\n", removed,
                           directory.c_str());
    }
}

}  // namespace

void cleanUpAfterStoppedRun(const control::RunContext& context) {
    settleInterruptedDelivery(context);
    removeWorkFiles(context.inDirectory());
    removeWorkFiles(context.inParcelDirectory());
    removeWorkFiles(context.publicDirectory());
}

}  // namespace zv::gateway::outbound
