// The import file, line by line (CR LF ends), and the import runs. The body
// is streamed from the queued file; a large body is copied to MESSAGE.TXT
// and the text item carries the notice instead, the queued file untouched.
#include "gateway/inbound/inbound_import.h"

#include <cstdio>

#include "common/path_rules.h"
#include "gateway/addressing/address_translation.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/utility_runner.h"
#include "gateway/inbound/file_stream.h"
#include "gateway/inbound/import_evaluation.h"
#include "gateway/inbound/large_body.h"
#include "gateway/inbound/parcel_links.h"
#include "gateway/inbound/smf_date.h"

namespace zv::gateway::inbound {
namespace {

constexpr const char* kImportProgram = "IMPORT.EXE";
constexpr const char* kLoginMessage =
    "Invalid post office name, password, or post office is down.\a\n";

using addressing::TranslationContext;

// Writes a line of the import file and logs it as written.
void putLogged(CheckedWriter& out, const std::string& line) {
    out.put(line);
    control::logMessage(line);
}

void writeAddressLines(CheckedWriter& out, TranslationContext& translation,
                       InboundMessage& message) {
    for (std::string& address : message.toList) {
        bool delivered = addressing::listHasRecipient(translation, message.sendToList, address);
        std::string form = addressing::toCcMailAddress(translation, address);
        putLogged(out, std::string(delivered ? "To:" : "*To:") + " " + form + "\r\n");
    }
    for (std::string& address : message.copiesToList) {
        bool delivered = addressing::listHasRecipient(translation, message.sendToList, address);
        std::string form = addressing::toCcMailAddress(translation, address);
        putLogged(out, std::string(delivered ? "Cc:" : "*Cc:") + " " + form + "\r\n");
    }
    for (std::string& address : message.sendToList) {
        if (addressing::listHasRecipient(translation, message.toList, address) ||
            addressing::listHasRecipient(translation, message.copiesToList, address)) {
            continue;
        }
        putLogged(out, "Bcc: " + addressing::toCcMailAddress(translation, address) + "\r\n");
    }
}

std::string attachmentLogLine(const std::string& name, std::int64_t size) {
    char text[160];
    std::snprintf(text, sizeof text, "Attachment: %s (%lu bytes)\r\n", name.c_str(),
                  static_cast<unsigned long>(size));
    return text;
}

// Copies the body into MESSAGE.TXT; false leaves the body in the text item.
bool convertLargeBody(const control::RunContext& context, platform::DosFile& messageFile,
                      const InboundMessage& message) {
    control::logMessage(kLargeBodyNotice);
    const std::string path = context.publicDirectory() + kLargeBodyFile;
    platform::DosFile copy = platform::createFile(path);
    if (!copy.isOpen()) {
        return false;
    }
    bool copied = copyFileTail(messageFile, message.headerLength, copy);
    copied = copy.close() && copied;
    if (!copied) {
        platform::removeFile(path);
        control::logPrintf("Error writing %s\n", kLargeBodyFile);
    }
    return copied;
}

void setParcelDate(const std::string& path, const std::string& dateText) {
    if (dateText.empty()) {
        return;
    }
    SmfDate date = parseSmfDate(dateText);
    if (date.day == 0 || date.month == 0 || date.year == 0 || !isPlausibleDate(date)) {
        return;
    }
    platform::DateTime when;
    when.year = date.year;
    when.month = date.month;
    when.day = date.day;
    when.hour = date.hour;
    when.minute = date.minute;
    platform::setFileDateTime(path, when);
}

void writeFileItems(CheckedWriter& out, const control::RunContext& context,
                    const InboundMessage& message) {
    if (message.bodyConverted) {
        out.put(std::string("File item: ") + kLargeBodyFile + " \r\n\r\n");
        auto size = platform::fileLength(context.publicDirectory() + kLargeBodyFile);
        control::logMessage(attachmentLogLine(kLargeBodyFile, size.value_or(0)));
    }
    for (const Attachment& attachment : message.attachments) {
        std::string path = context.gatewayDirectory + "OPARCEL\\" + attachment.importName();
        setParcelDate(path, attachment.date);
        out.put("File item: " + path + " \r\n\r\n");
        control::logMessage(
            attachmentLogLine(attachment.displayName, platform::fileLength(path).value_or(0)));
    }
}

// One INPUT.DAT for the recipients still to be delivered; false when it
// could not be created or written whole (it is logged).
bool writeImportFile(control::RunContext& context, TranslationContext& translation,
                     InboundMessage& message, platform::DosFile& messageFile, bool firstPass) {
    const std::string path = context.publicDirectory() + "INPUT.DAT";
    platform::DosFile input = platform::createFile(path);
    if (!input.isOpen()) {
        control::logMessage("Error creating INPUT.DAT\n");
        return false;
    }
    CheckedWriter out(input);
    out.put("Message:\r\n");
    std::string sender = message.from;  // the reports answer the sender as read
    putLogged(out, "From: " + addressing::toCcMailAddress(translation, sender) + "\r\n");
    SmfDate date{message.year, message.month, message.day, message.hour, message.minute};
    putLogged(out, "Date: " + formatImportDate(date) + "\r\n");
    writeAddressLines(out, translation, message);
    putLogged(out, "Subject: " + message.subject + "\r\n");
    if (message.receiptRequested) {
        out.put("RRQ: " + message.messageId + "\r\n");
    }
    out.put("Contents:\r\n\r\n");
    out.put("Text item: Text_1\r\n\r\n");

    std::int64_t bodySize = messageFile.length().value_or(0) - message.headerLength;
    if (firstPass && bodySize >= kLargeBodySize) {
        message.bodyConverted = convertLargeBody(context, messageFile, message);
    }
    if (message.bodyConverted) {
        out.put(kLargeBodyNotice);
    } else {
        out.copyFrom(messageFile, message.headerLength);
    }
    out.put("\r\n");
    writeFileItems(out, context, message);
    bool written = out.ok();
    written = input.close() && written;
    if (!written) {
        platform::removeFile(path);
        control::logMessage("Error writing INPUT.DAT\n");
    }
    return written;
}

}  // namespace

ImportOutcome importInboundMessage(control::RunContext& context, InboundMessage& message,
                                   platform::DosFile& messageFile) {
    if (message.sendToList.empty()) {
        return ImportOutcome::Handled;
    }
    TranslationContext translation(addressing::readTranslationSettings(context.gatewayName),
                                   context.publicDirectory(), message.toList, message.copiesToList,
                                   message.sendToList);
    const std::string undeliverablePath = context.publicDirectory() + "CCMAIL.UND";
    for (bool firstPass = true;; firstPass = false) {
        if (!writeImportFile(context, translation, message, messageFile, firstPass)) {
            return ImportOutcome::Keep;
        }
        control::logMessage("-----");
        // A CCMAIL.UND left from before would be taken for this run's answer.
        platform::removeFile(undeliverablePath);
        std::string arguments =
            control::withExtraParameters("NAME/1 " + context.settings.postOfficeName + " " +
                                             context.settings.postOfficePassword + " " +
                                             context.settings.ccMailPath + " @INPUT.DAT",
                                         "ImportMsgParms");
        int result = control::runUtility(context, kImportProgram, arguments);
        control::logMessage("-----\n");
        if (result == -1) {
            removeParcelLinks(context, message);
        }
        control::checkUtilityResult(kImportProgram, "IMPORT", result, kLoginMessage);
        if (result == 3 || result == 4) {
            platform::removeFile(undeliverablePath);
            control::logPrintf("Message %s stays queued: the post office cannot take mail now\n",
                               message.fileName.c_str());
            return ImportOutcome::KeepAndStop;
        }
        if (evaluateImport(context, translation, message, messageFile, result) ==
            EvaluationOutcome::Done) {
            platform::removeFile(context.publicDirectory() + "INPUT.DAT");
            return ImportOutcome::Handled;
        }
    }
}

}  // namespace zv::gateway::inbound
