// The outbound phase: EXPORT.EXE is run again and again, each run leaving at
// most one message in EXPORT.DAT with its files detached into PUBLIC\, until
// it leaves none. A message that could not be written for MHS (IN\ or
// IPARCEL\ full or read-only) stays in EXPORT.DAT with its detached files,
// the run ends with work left undone, and the next run delivers it before it
// asks the utility for more.
#include "gateway/outbound/outbound_phase.h"

#include "common/settings_registry.h"
#include "gateway/addressing/address_translation.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/run_outcome.h"
#include "gateway/control/startup.h"
#include "gateway/control/utility_runner.h"
#include "gateway/outbound/delivery_record.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/export_reader.h"
#include "gateway/outbound/outbound_message.h"
#include "gateway/outbound/smf_composer.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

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
// the same queues.
[[noreturn]] void endRunNow(const control::RunContext& context) {
    control::noteWorkLeftUndone();
    control::endRun(context);
    control::fatalExit("", 0, control::completedRunExitCode());
}

bool emptyFile(const std::string& path) {
    platform::DosFile file = platform::openFile(path, platform::Access::Write);
    return file.isOpen() && file.truncate(0) && file.flush() && file.close();
}

enum class PassOutcome { NextPass, EndPhase };

// One exported message: read, composed when it has recipients for MHS,
// then EXPORT.DAT and the detached files it used are removed, in that order,
// so that a run stopping between the two never delivers it without them.
PassOutcome deliverExport(const control::RunContext& context, const std::string& exportPath) {
    const std::string publicDirectory = context.publicDirectory();
    platform::DosFile file = platform::openFile(exportPath, platform::Access::Read);
    if (!file.isOpen()) {
        control::logPrintf("Error opening file %s\n", exportPath.c_str());
        control::noteWorkLeftUndone();
        return PassOutcome::EndPhase;
    }
    OutboundMessage message;
    ExportLineReader reader(file);
    readExportHeader(reader, message);
    if (reader.failed()) {
        control::logMessage("Error reading file EXPORT.DAT\n");
        control::noteWorkLeftUndone();
        return PassOutcome::EndPhase;
    }
    if (message.sendToList.empty()) {
        // Nobody to deliver to through MHS: the message goes, and so do its
        // files (first, as nothing is delivered should the run stop here).
        collectFileItems(reader, message);
        (void)file.close();  // EXPORT.DAT is only read
        removeDetachedFiles(publicDirectory, detachedFilesOf(message));
    } else {
        addressing::TranslationContext translation(
            addressing::readTranslationSettings(context.gatewayName), publicDirectory,
            message.toList, message.copiesToList, message.sendToList);
        auto convert = [&translation](const std::string& address) {
            return addressing::toMhsAddress(translation, address);
        };
        bool recorded = false;
        auto record = [&publicDirectory, &recorded](const std::string& name, std::int64_t length,
                                                    const OutboundMessage& composed) {
            // Without the record a stopped run is only less well understood
            // by the next one: the message goes all the same.
            recorded = writeDeliveryRecord(publicDirectory, recordOf(name, length, composed));
        };
        if (composeOutboundSmf(context, message, reader, convert, record) !=
            ComposeOutcome::Delivered) {
            if (recorded) {
                removeDeliveryRecord(publicDirectory);
            }
            (void)file.close();  // EXPORT.DAT is only read
            endRunNow(context);
        }
        (void)file.close();  // EXPORT.DAT is only read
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

void runOutboundPhase(control::RunContext& context) {
    const std::string exportPath = context.publicDirectory() + "EXPORT.DAT";
    bool firstPass = true;
    for (;;) {
        control::logMessage("Scanning for messages from cc:Mail...\n");
        if (firstPass && holdsExportedMessage(exportPath)) {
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
            return;
        }
        if (deliverExport(context, exportPath) == PassOutcome::EndPhase) {
            return;
        }
    }
}

}  // namespace zv::gateway::outbound
