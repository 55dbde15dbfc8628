// The outbound phase: EXPORT.EXE is run again and again, each run leaving at
// most one message in EXPORT.DAT with its files detached into PUBLIC\, until
// it leaves none. Each message is written for MHS into a group that is
// handed over together (outbound_group.h); meanwhile its export is kept in
// the journal instead of being removed. A message that could not be written
// for MHS (IN\ or IPARCEL\ full or read-only) stays in EXPORT.DAT with its
// detached files, the run ends with work left undone, and the next run
// delivers it before it asks the utility for more.
#include "gateway/outbound/outbound_phase.h"

#include "common/file_stamp.h"
#include "common/settings_file.h"
#include "common/settings_registry.h"
#include "gateway/addressing/address_translation.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/run_outcome.h"
#include "gateway/control/startup.h"
#include "gateway/control/utility_runner.h"
#include "gateway/outbound/delivery_record.h"
#include "gateway/outbound/export_journal.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/export_reader.h"
#include "gateway/outbound/outbound_message.h"
#include "gateway/outbound/smf_composer.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

// The stamp of a composed message's own work file, the last of its files.
std::string workStampOf(const ComposedMessage& composed) {
    return composed.files.empty() ? "" : common::fileStamp(composed.files.back().work);
}

const char kExportProgram[] = "EXPORT.EXE";
const char kLoginMessage[] = "Invalid cc:Mail Gateway name, password, or post office is down.\a\n";

std::string exportCommandTail(const control::RunContext& context) {
    const control::GatewaySettings& settings = context.settings;
    std::string tail = "NAME/1 " + settings.gatewayName + " " + settings.gatewayPassword + " " +
                       settings.ccMailPath + " @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN";
    return control::withExtraParameters(tail, common::setting::kExportMsgParms.key);
}

// The run ends here, as at its normal end, without the rest of the outbound
// phase and without the end-of-run directory work, which would write into
// the same queues. What the group holds is handed over first.
[[noreturn]] void endRunNow(const control::RunContext& context, OutboundGroup& group) {
    (void)group.commit();
    control::noteWorkLeftUndone();
    control::endRun(context);
    control::fatalExit("", 0, control::completedRunExitCode());
}

bool emptyFile(const std::string& path) {
    platform::DosFile file = platform::openFile(path, platform::Access::Write);
    return file.isOpen() && file.truncate(0) && file.flush() && file.close();
}

enum class Composed { Aside, NoRecipients, Unreadable, NotWritten };

// The export at `exportPath`, its detached files found by `locate`, read
// and, when it has recipients for MHS, written aside for the group.
Composed composeExport(const control::RunContext& context, const std::string& exportPath,
                       const DetachedFileLocator& locate, OutboundMessage& message,
                       ComposedMessage& composed) {
    platform::DosFile file = platform::openFile(exportPath, platform::Access::Read);
    if (!file.isOpen()) {
        control::logPrintf("Error opening file %s\n", exportPath.c_str());
        return Composed::Unreadable;
    }
    ExportLineReader reader(file);
    readExportHeader(reader, message);
    if (reader.failed()) {
        control::logMessage("Error reading file EXPORT.DAT\n");
        return Composed::Unreadable;
    }
    if (message.sendToList.empty()) {
        collectFileItems(reader, message);
        return Composed::NoRecipients;
    }
    addressing::TranslationContext translation(
        addressing::readTranslationSettings(context.gatewayName), context.publicDirectory(),
        message.toList, message.copiesToList, message.sendToList);
    auto convert = [&translation](const std::string& address) {
        return addressing::toMhsAddress(translation, address);
    };
    if (composeOutboundSmfAside(context, message, reader, convert, locate, composed) !=
        ComposeOutcome::Delivered) {
        return Composed::NotWritten;
    }
    return Composed::Aside;
}

enum class PassOutcome { NextPass, EndPhase };

// One exported message: read, composed when it has recipients for MHS and
// then kept in the journal until its group is handed over. Without a journal
// entry it is handed over at once, and EXPORT.DAT and the detached files it
// used are removed after that, so that a run stopping between the two never
// delivers it without them.
PassOutcome deliverExport(const control::RunContext& context, OutboundGroup& group,
                          const std::string& exportPath, bool keptByEarlierRun) {
    const std::string publicDirectory = context.publicDirectory();
    OutboundMessage message;
    ComposedMessage composed;
    auto inPublic = [&publicDirectory](const std::string& name) { return publicDirectory + name; };
    switch (composeExport(context, exportPath, inPublic, message, composed)) {
        case Composed::Unreadable:
            control::noteWorkLeftUndone();
            return PassOutcome::EndPhase;
        case Composed::NotWritten:
            endRunNow(context, group);
        case Composed::NoRecipients:
            // Nobody to deliver to through MHS: the message goes, and so do its
            // files (first, as nothing is delivered should the run stop here).
            removeDetachedFiles(publicDirectory, detachedFilesOf(message));
            break;
        case Composed::Aside: {
            DeliveryRecord record = recordOf(composed.messageName, composed.length, message);
            record.workStamp = workStampOf(composed);
            if (std::optional<JournalEntry> entry = journalExport(publicDirectory, record)) {
                group.add(std::move(composed), std::move(entry));
                if (keptByEarlierRun) {
                    // The journal entry now answers for that run's delivery of it.
                    removeDeliveryRecord(publicDirectory);
                }
                if (group.full() && !group.commit()) {
                    endRunNow(context, group);
                }
                return PassOutcome::NextPass;
            }
            // Without the record a stopped run is only less well understood
            // by the next one: the message goes all the same.
            (void)writeDeliveryRecord(publicDirectory, record);
            group.add(std::move(composed), std::nullopt);
            if (!group.commit()) {
                // The record stays: it tells the next run how far this got.
                endRunNow(context, group);
            }
            break;
        }
    }
    if (!platform::removeFile(exportPath)) {
        control::logPrintf("Error deleting file %s\n", exportPath.c_str());
        control::noteWorkLeftUndone();
        // The message is handled: emptied, EXPORT.DAT does not bring it to
        // MHS a second time in a later run.
        if (emptyFile(exportPath)) {
            removeDetachedFiles(publicDirectory, detachedFilesOf(message));
            removeDeliveryRecord(publicDirectory);
        }
        return PassOutcome::EndPhase;
    }
    removeDetachedFiles(publicDirectory, detachedFilesOf(message));
    removeDeliveryRecord(publicDirectory);
    return PassOutcome::NextPass;
}

}  // namespace

bool holdsExportedMessage(const std::string& exportPath) {
    std::optional<std::int64_t> length = platform::fileLength(exportPath);
    return length && *length > 0;
}

bool redeliverJournalEntry(const control::RunContext& context, OutboundGroup& group,
                           const JournalEntry& entry, const DeliveryRecord& record) {
    // A detached file is the entry's file of the same place in the record.
    auto inEntry = [&entry, &record](const std::string& name) {
        for (std::size_t n = 0; n < record.detachedFiles.size(); ++n) {
            if (record.detachedFiles[n] == name) {
                return entry.detachedPath(n);
            }
        }
        return entry.stem + ".NUL";  // named by no file item kept: none there
    };
    OutboundMessage message;
    ComposedMessage composed;
    switch (composeExport(context, entry.exportPath(), inEntry, message, composed)) {
        case Composed::Unreadable:
        case Composed::NotWritten:
            control::noteWorkLeftUndone();
            return false;
        case Composed::NoRecipients:
            group.add(ComposedMessage(), entry);
            break;
        case Composed::Aside: {
            DeliveryRecord again = record;
            again.messageName = composed.messageName;
            again.length = composed.length;
            again.workStamp = workStampOf(composed);
            again.parcels.clear();
            for (const OutboundAttachment& item : message.attachments) {
                again.parcels.push_back(item.parcelName);
            }
            if (!rewriteJournalRecord(entry, again)) {
                // The entry still names the earlier message: a later start
                // that finds neither delivers it again and says so.
                control::logPrintf("Error writing file %s\n", entry.recordPath().c_str());
            }
            group.add(std::move(composed), entry);
            break;
        }
    }
    return !group.full() || group.commit();
}

void runOutboundPhase(control::RunContext& context) {
    const std::string exportPath = context.publicDirectory() + kExportFile;
    OutboundGroup group(context);
    bool firstPass = true;
    for (;;) {
        const common::SettingsSpan oneMessage;
        control::logMessage("Scanning for messages from cc:Mail...\n");
        const bool kept = firstPass && holdsExportedMessage(exportPath);
        if (kept) {
            control::logMessage("Delivering the message kept in EXPORT.DAT by an earlier run.\n");
            if (deliveryRecordExists(context.publicDirectory())) {
                control::logMessage(
                    "It may have reached MHS before that run stopped: delivered again.\n");
            }
        } else {
            if (platform::fileExists(exportPath)) {
                (void)platform::removeFile(exportPath);  // empty: EXPORT writes it anew
            }
            int result = control::runUtility(context, kExportProgram, exportCommandTail(context));
            control::checkUtilityResult(kExportProgram, "EXPORT", result, kLoginMessage);
            if (result != 0) {
                // Messages the utility did not hand out wait in the post office.
                control::noteWorkLeftUndone();
            }
        }
        firstPass = false;
        if (!holdsExportedMessage(exportPath)) {
            if (platform::fileExists(exportPath)) {
                (void)platform::removeFile(exportPath);  // empty: holds nothing to deliver
            }
            break;
        }
        if (deliverExport(context, group, exportPath, kept) == PassOutcome::EndPhase) {
            break;
        }
    }
    if (!group.commit()) {
        endRunNow(context, group);
    }
}

}  // namespace zv::gateway::outbound
