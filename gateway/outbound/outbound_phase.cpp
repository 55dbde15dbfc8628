// The outbound phase: EXPORT.EXE is run again and again, each run leaving at
// most one message in EXPORT.DAT with its files detached into PUBLIC\, until
// it leaves none. A message that could not be written for MHS stays in
// EXPORT.DAT with its detached files, and the next run delivers it before it
// asks the utility for more.
#include "gateway/outbound/outbound_phase.h"

#include "gateway/addressing/address_translation.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/fatal_exit.h"
#include "gateway/control/startup.h"
#include "gateway/control/utility_runner.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/export_reader.h"
#include "gateway/outbound/outbound_message.h"
#include "gateway/outbound/smf_composer.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

const char kExportProgram[] = "EXPORT.EXE";
const char kLoginMessage[] = "Invalid cc:Mail Gateway name, password, or post office is down.\a\n";

bool holdsMessage(const std::string& path) {
    std::optional<std::int64_t> length = platform::fileLength(path);
    return length && *length > 0;
}

std::string exportCommandTail(const control::RunContext& context) {
    const control::GatewaySettings& settings = context.settings;
    std::string tail = "NAME/1 " + settings.gatewayName + " " + settings.gatewayPassword + " " +
                       settings.ccMailPath + " @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN";
    return control::withExtraParameters(tail, "ExportMsgParms");
}

// The run ends here, as at its normal end, without the rest of the outbound
// phase and without the end-of-run directory work.
[[noreturn]] void endRunNow(const control::RunContext& context) {
    control::endRun(context);
    control::fatalExit("", 0, 0);
}

void removeDetachedFiles(const std::string& publicDirectory, const OutboundMessage& message) {
    for (const OutboundAttachment& item : message.attachments) {
        platform::removeFile(publicDirectory + item.fileName);
    }
    for (const std::string& name : message.surplusFiles) {
        platform::removeFile(publicDirectory + name);
    }
}

bool emptyFile(const std::string& path) {
    platform::DosFile file = platform::openFile(path, platform::Access::Write);
    return file.isOpen() && file.truncate(0) && file.flush() && file.close();
}

enum class PassOutcome { NextPass, EndPhase };

// One exported message: read, composed when it has recipients for MHS,
// then EXPORT.DAT and the detached files it used are removed.
PassOutcome deliverExport(const control::RunContext& context, const std::string& exportPath) {
    platform::DosFile file = platform::openFile(exportPath, platform::Access::Read);
    if (!file.isOpen()) {
        control::logPrintf("Error opening file %s\n", exportPath.c_str());
        return PassOutcome::EndPhase;
    }
    OutboundMessage message;
    ExportLineReader reader(file);
    readExportHeader(reader, message);
    if (reader.failed()) {
        control::logMessage("Error reading file EXPORT.DAT\n");
        return PassOutcome::EndPhase;
    }
    if (!message.sendToList.empty()) {
        addressing::TranslationContext translation(
            addressing::readTranslationSettings(context.gatewayName), context.publicDirectory(),
            message.toList, message.copiesToList, message.sendToList);
        auto convert = [&translation](const std::string& address) {
            return addressing::toMhsAddress(translation, address);
        };
        if (composeOutboundSmf(context, message, reader, convert) != ComposeOutcome::Delivered) {
            file.close();
            endRunNow(context);
        }
    } else {
        // Nobody to deliver to through MHS: the message goes, and so do its files.
        collectFileItems(reader, message);
    }
    file.close();
    if (!platform::removeFile(exportPath)) {
        control::logPrintf("Error deleting file %s\n", exportPath.c_str());
        // The message is handled: emptied, EXPORT.DAT does not bring it to
        // MHS a second time in a later run.
        if (emptyFile(exportPath)) {
            removeDetachedFiles(context.publicDirectory(), message);
        }
        return PassOutcome::EndPhase;
    }
    removeDetachedFiles(context.publicDirectory(), message);
    return PassOutcome::NextPass;
}

}  // namespace

void runOutboundPhase(control::RunContext& context) {
    const std::string exportPath = context.publicDirectory() + "EXPORT.DAT";
    bool firstPass = true;
    for (;;) {
        control::logMessage("Scanning for messages from cc:Mail...\n");
        if (firstPass && holdsMessage(exportPath)) {
            control::logMessage("Delivering the message kept in EXPORT.DAT by an earlier run.\n");
        } else {
            if (platform::fileExists(exportPath)) {
                platform::removeFile(exportPath);
            }
            int result = control::runUtility(context, kExportProgram, exportCommandTail(context));
            control::checkUtilityResult(kExportProgram, "EXPORT", result, kLoginMessage);
        }
        firstPass = false;
        if (!holdsMessage(exportPath)) {
            if (platform::fileExists(exportPath)) {
                platform::removeFile(exportPath);
            }
            return;
        }
        if (deliverExport(context, exportPath) == PassOutcome::EndPhase) {
            return;
        }
    }
}

}  // namespace zv::gateway::outbound
