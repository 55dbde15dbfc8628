// The import file, line by line (CR LF ends), and the import runs. The body
// is streamed from the queued file; a large body is copied to MESSAGE.TXT
// and the text item carries the notice instead, the queued file untouched.
#include "gateway/inbound/inbound_import.h"

#include <cstdio>

#include "common/checked_writer.h"
#include "common/date_forms.h"
#include "common/settings_registry.h"
#include "gateway/addressing/address_translation.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/control/utility_runner.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/delivery_reports.h"
#include "gateway/inbound/import_evaluation.h"
#include "gateway/inbound/large_body.h"
#include "gateway/inbound/parcel_links.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"

namespace zv::gateway::inbound {
namespace {

constexpr const char* kImportProgram = "IMPORT.EXE";
constexpr const char* kLoginMessage =
    "Invalid post office name, password, or post office is down.\a\n";

using addressing::TranslationContext;

// Writes a line of the import file and logs it as written.
void putLogged(common::CheckedWriter& out, const std::string& line) {
    out.put(line);
    control::logMessage(line);
}

// Splits the recipients by where their names stand. With To: A and B, and B and C left in
// Send-to:, the lines are "*To: A", "To: B" and "Bcc: C". As Send-to: shrinks between passes, a
// name that loses its entry there moves from the plain to the starred form.
void writeAddressLines(common::CheckedWriter& out, TranslationContext& translation,
                       InboundMessage& message) {
    for (std::string& address : message.toList) {
        // Here delivered means that this import is still to deliver to the address, because it is
        // in the Send-to: list now. It does not mean that an earlier run reached it.
        bool delivered = addressing::listHasRecipient(translation, message.sendToList, address);
        std::string form = addressing::toCcMailAddress(translation, address);
        putLogged(out, std::string(delivered ? "To:" : "*To:") + " " + form + "\r\n");
    }
    for (std::string& address : message.copiesToList) {
        bool delivered = addressing::listHasRecipient(translation, message.sendToList, address);
        std::string form = addressing::toCcMailAddress(translation, address);
        putLogged(out, std::string(delivered ? "Cc:" : "*Cc:") + " " + form + "\r\n");
    }
    // Only entries found in neither visible list are written here. The others already have their
    // To: or Cc: line, and without the skip they would be named twice.
    for (std::string& address : message.sendToList) {
        if (addressing::listHasRecipient(translation, message.toList, address) ||
            addressing::listHasRecipient(translation, message.copiesToList, address)) {
            continue;
        }
        putLogged(out, "Bcc: " + addressing::toCcMailAddress(translation, address) + "\r\n");
    }
}

// The line is bounded to 159 characters and the terminator, so a very long name is cut. The cast
// makes the 64-bit size match %lu.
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
    const std::string work = context.publicDirectory() + kLargeBodyWorkFile;
    platform::DosFile copy = platform::createFile(work);
    if (!copy.isOpen()) {
        return false;
    }
    bool copied = common::copyFileTail(messageFile, message.headerLength, copy);
    // close() stands first so that it runs even after a failed copy. The file must be closed
    // before it is moved or removed below, and a failure that shows only at closing counts as a
    // failed copy.
    copied = copy.close() && copied;
    // Scratch for the import like INPUT.DAT: renamed whole, never flushed.
    copied = copied && platform::moveFileOver(work, context.publicDirectory() + kLargeBodyFile);
    if (!copied) {
        (void)platform::removeFile(work);  // after a failure: best effort
        control::logPrintf("Error writing %s\n", kLargeBodyFile);
    }
    return copied;
}

void setParcelDate(const std::string& path, const std::string& dateText) {
    if (dateText.empty()) {
        return;
    }
    const platform::DateTime date = common::parseSmfDate(dateText);
    // Parts that are zero are refused before the plausibility check. An attachment without a
    // usable date leaves the parcel's own date as it is, and the import goes on.
    if (date.day == 0 || date.month == 0 || date.year == 0 || !common::isPlausibleDate(date)) {
        return;
    }
    (void)platform::setFileDateTime(path, date);  // else the file keeps today's date
}

// Must run after writeImportFile has settled bodyConverted, since that flag decides whether
// MESSAGE.TXT is listed. The converted body comes before the attachments and is named without a
// directory, while the parcels get their full path.
void writeFileItems(common::CheckedWriter& out, const control::RunContext& context,
                    const InboundMessage& message) {
    if (message.bodyConverted) {
        out.put(std::string("File item: ") + kLargeBodyFile + " \r\n\r\n");
        auto size = platform::fileLength(context.publicDirectory() + kLargeBodyFile);
        control::logMessage(attachmentLogLine(kLargeBodyFile, size.value_or(0)));
    }
    for (const Attachment& attachment : message.attachments) {
        // The import file names the parcel by importName(), the log by displayName, so the two can
        // differ for one attachment. A length that cannot be read is logged as 0 and stops
        // nothing.
        std::string path = context.outParcelDirectory() + attachment.importName();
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
    const std::string work = context.publicDirectory() + kImportWorkFile;
    // All lines go to the work file, and INPUT.DAT is touched only by the move at the end. A
    // failure before that never leaves a half-written INPUT.DAT.
    platform::DosFile input = platform::createFile(work);
    if (!input.isOpen()) {
        control::logMessage("Error creating INPUT.DAT\n");
        return false;
    }
    common::CheckedWriter out(input);
    out.put("Message:\r\n");
    std::string sender = message.from;  // the reports answer the sender as read
    putLogged(out, "From: " + addressing::toCcMailAddress(translation, sender) + "\r\n");
    putLogged(out, "Date: " + common::formatCcMailDate(message.date) + "\r\n");
    writeAddressLines(out, translation, message);
    putLogged(out, "Subject: " + message.subject + "\r\n");
    if (message.receiptRequested) {
        out.put("RRQ: " + message.messageId + "\r\n");
    }
    out.put("Contents:\r\n\r\n");
    out.put("Text item: Text_1\r\n\r\n");

    // The queued file does not change while the gateway holds it.
    const std::int64_t fileLength =
        messageFile.lengthAtOpen() ? *messageFile.lengthAtOpen() : messageFile.length().value_or(0);
    // The body is what follows the header: a file of 70000 bytes with a header of 1200 has a body
    // of 68800. If the length cannot be had it counts as 0, the result is not above zero, and the
    // body goes into the text item.
    std::int64_t bodySize = fileLength - message.headerLength;
    // The body is converted on the first pass only. Later passes find bodyConverted still set and
    // name the same MESSAGE.TXT again; if the copy failed, they keep the body in the text item
    // without another try.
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
    // finish() is asked while the file is still open, and close() then runs whatever it answered.
    // Only when both succeed is the work file moved to INPUT.DAT.
    bool written = out.finish();
    written = input.close() && written;
    // Renamed into place whole, but not flushed: INPUT.DAT is made anew for
    // every import, so a crash that loses it loses nothing.
    written = written && platform::moveFileOver(work, path);
    if (!written) {
        (void)platform::removeFile(work);  // after a failure: best effort
        control::logMessage("Error writing INPUT.DAT\n");
    }
    return written;
}

// Measures the age from the date of the queued file in OUT\, in minutes. With 3 days the limit is
// 4320 minutes, and a message exactly that old still waits. If the date cannot be read the answer
// is false, so the message is kept and not returned.
bool olderThanLifetime(const control::RunContext& context, const InboundMessage& message,
                       long days) {
    auto queued = platform::fileDateTime(context.outDirectory() + message.fileName);
    return queued &&
           common::minutesSinceEpoch(platform::now()) - common::minutesSinceEpoch(*queued) >
               days * 24 * 60;
}

// Sends the message back with a report that says why, or sets it aside when
// it names no sender. The recipients that are listed are those left.
ImportOutcome returnToSender(control::RunContext& context, InboundMessage& message,
                             platform::DosFile& messageFile, const std::string& why,
                             bool listRecipients) {
    // The report writer takes its recipients from undeliverableList, so the list is filled just
    // before the report and cleared after it. An empty list gives a report with the reason alone.
    message.undeliverableList = listRecipients ? message.sendToList : std::vector<std::string>();
    // A sender of nothing but spaces counts as none. This is decided before a report or the
    // journal is written, so a message set aside here leaves neither behind.
    if (message.from.find_first_not_of(' ') == std::string::npos) {
        control::logPrintf("Message %s names no sender to return it to: set aside as %s.BAD\n",
                           message.fileName.c_str(), message.fileName.c_str());
        control::noteWorkLeftUndone();
        return ImportOutcome::SetAside;
    }
    std::vector<std::string> reports;
    if (message.nonDeliveryReportWanted) {
        std::string name = writeReturnReport(context, message, messageFile, why);
        // An empty name means that the report could not be stored. The journal has not been marked
        // yet, so the next run treats the message as not returned and tries again.
        if (name.empty()) {
            control::noteWorkLeftUndone();
            return ImportOutcome::Keep;
        }
        reports.push_back(name);
    }
    message.undeliverableList.clear();
    // Must be set before recordAndQueueReports, which writes the journal. A later run that finds
    // the message still in the queue then sees the mark and neither imports it nor writes a second
    // report.
    message.journal.returned = true;
    if (!recordAndQueueReports(context, message, reports)) {
        control::noteWorkLeftUndone();
        return ImportOutcome::Keep;
    }
    // Without a report, recordAndQueueReports gives true even when the journal could not be
    // written, so the message still leaves the queue here. This log line is then what tells that
    // it went undelivered.
    if (reports.empty()) {
        control::logPrintf("Message %s removed undelivered: its sender asked for no report\n",
                           message.fileName.c_str());
    } else {
        control::logPrintf("Message %s returned to its sender %s\n", message.fileName.c_str(),
                           message.from.c_str());
    }
    return message.reportKept ? ImportOutcome::Keep : ImportOutcome::Handled;
}

// An import that failed without naming anyone unknown: the message waits
// for the next run, or goes back once it has waited its lifetime.
ImportOutcome importFailed(control::RunContext& context, InboundMessage& message,
                           platform::DosFile& messageFile, int result) {
    (void)platform::removeFile(context.publicDirectory() + "INPUT.DAT");  // scratch, made anew
    long days = common::readImportLifetimeDays();
    // The lifetime is looked at only after a failed import, so an old message still gets its try
    // in this run before it goes back.
    if (olderThanLifetime(context, message, days)) {
        std::string why = control::formatMessage(
            "Message could not be delivered to the following recipients: the cc:Mail\r\n"
            "import kept failing (IMPORT returned error %d) for more than %ld days:\r\n",
            result, days);
        // The report lists what is left in Send-to:. Recipients that an evaluation found unknown
        // have already been taken out of it and are not listed again.
        return returnToSender(context, message, messageFile, why, true);
    }
    control::logPrintf("Message %s stays queued: the import failed\n", message.fileName.c_str());
    control::noteWorkLeftUndone();
    return ImportOutcome::Keep;
}

// Takes out of the Send-to: list every recipient that the journal records as
// delivered or reported unknown by an earlier run.
void dropDoneRecipients(TranslationContext& translation, InboundMessage& message) {
    // The journal holds cc:Mail forms, partly as CCMAIL.UND spelled them, so each address is
    // translated first and compared without regard to case: "USER1 AT PO1" matches "User1 at PO1".
    // The addresses that stay keep their untranslated text.
    const DeliveryJournal& journal = message.journal;
    if (journal.unknown.empty() && journal.delivered.empty()) {
        return;
    }
    auto recorded = [](const std::vector<std::string>& names, const std::string& form) {
        for (const std::string& name : names) {
            if (platform::equalsIgnoreCaseAscii(name, form)) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> left;
    for (std::string& address : message.sendToList) {
        std::string form = addressing::toCcMailAddress(translation, address);
        if (!recorded(journal.unknown, form) && !recorded(journal.delivered, form)) {
            left.push_back(address);
        }
    }
    message.sendToList = std::move(left);
}

}  // namespace

ImportOutcome returnOversizedMessage(control::RunContext& context, InboundMessage& message,
                                     platform::DosFile& messageFile) {
    control::logPrintf("Message %s has a header larger than %zu bytes\n", message.fileName.c_str(),
                       kMaxHeaderBytes);
    // An earlier run may have returned this message already. Then no new report is written: the
    // reports its journal names are queued, and the message is handled once none of them has to
    // wait.
    message.journal = journalOfQueuedMessage(context, message.fileName);
    if (message.journal.returned) {
        return queueJournalReports(context, message.journal) ? ImportOutcome::Handled
                                                             : ImportOutcome::Keep;
    }
    std::string why = control::formatMessage(
        "Message could not be delivered: its header is larger than the gateway\r\n"
        "reads (%zu bytes).\r\n",
        kMaxHeaderBytes);
    // Nothing of it is quoted: what follows the bytes read is still header.
    message.headerLength = messageFile.length().value_or(message.headerLength);
    return returnToSender(context, message, messageFile, why, false);
}

// Settles what earlier runs left before it imports anything: waiting reports first, then the
// returned mark, then the recipients already done. What remains goes through passes of writing
// INPUT.DAT, running the utility and evaluating its answer, until an outcome other than
// ImportAgain ends the loop.
ImportOutcome importInboundMessage(control::RunContext& context, InboundMessage& message,
                                   platform::DosFile& messageFile) {
    message.journal = journalOfQueuedMessage(context, message.fileName);
    // A report that still cannot be queued holds the message back from a new import, so its
    // earlier news goes out before more is added to the journal.
    if (!queueJournalReports(context, message.journal)) {
        control::logPrintf("Message %s stays queued: a report of it waits in %s\n",
                           message.fileName.c_str(), context.publicDirectory().c_str());
        return ImportOutcome::Keep;
    }
    if (message.journal.returned) {
        return ImportOutcome::Handled;
    }
    if (message.sendToList.empty()) {
        control::logPrintf("Message %s names no recipient (no Send-to: address)\n",
                           message.fileName.c_str());
        return returnToSender(
            context, message, messageFile,
            "Message could not be delivered: no recipient could be found in its\r\n"
            "header (it has no Send-to: address).\r\n",
            false);
    }
    // Built while Send-to: is still complete; dropDoneRecipients shortens the list only afterwards
    // and needs this context to compare the cc:Mail forms.
    TranslationContext translation(addressing::readTranslationSettings(context.gatewayName),
                                   context.publicDirectory(), message.toList, message.copiesToList,
                                   message.sendToList);
    dropDoneRecipients(translation, message);
    // An empty list means something else here than above: the message did name recipients, and the
    // journal accounts for all of them. It is therefore handled, not returned to its sender.
    if (message.sendToList.empty()) {
        control::logPrintf("Message %s: every recipient was delivered or reported before\n",
                           message.fileName.c_str());
        return ImportOutcome::Handled;
    }
    const std::string undeliverablePath = context.publicDirectory() + "CCMAIL.UND";
    // The passes end because ImportAgain needs at least one recipient removed and at least one
    // left. Three recipients thus take three passes at most. If the utility fails and names one of
    // the three as unknown, the next INPUT.DAT covers the other two.
    for (bool firstPass = true;; firstPass = false) {
        if (!writeImportFile(context, translation, message, messageFile, firstPass)) {
            control::noteWorkLeftUndone();
            return ImportOutcome::Keep;
        }
        // A CCMAIL.UND left from before would be taken for this run's answer.
        const platform::DosResult cleared = platform::removeFile(undeliverablePath);
        // A file that is not there is the normal case and counts as cleared. Any other error stops
        // here, before the utility runs. The path is the same for each message, so the next one
        // would meet the same obstacle.
        if (!cleared && cleared.error() != platform::kDosFileNotFound) {
            control::logPrintf("Error deleting %s (DOS error %d)\n", undeliverablePath.c_str(),
                               cleared.error());
            control::logPrintf("Message %s stays queued: an old CCMAIL.UND cannot be removed\n",
                               message.fileName.c_str());
            control::noteWorkLeftUndone();
            return ImportOutcome::KeepAndStop;
        }
        control::logMessage("-----");
        std::string arguments =
            control::withExtraParameters("NAME/1 " + context.settings.postOfficeName + " " +
                                             context.settings.postOfficePassword + " " +
                                             context.settings.ccMailPath + " @INPUT.DAT",
                                         common::setting::kImportMsgParms.key);
        int result = control::runUtility(context, kImportProgram, arguments);
        control::logMessage("-----\n");
        if (result == -1) {
            removeParcelLinks(context, message);
        }
        control::checkUtilityResult(kImportProgram, "IMPORT", result, kLoginMessage);
        if (result == 255) {
            // Ended by a signal: even where CCMAIL.UND settles the message,
            // the post office met a fault that the run's exit code reports.
            control::noteWorkLeftUndone();
        }
        // These codes are settled before evaluateImport, so nobody is judged unknown and the
        // lifetime is not looked at: a busy post office alone never sends a message back.
        // INPUT.DAT stays and is replaced by the next import.
        if (result == 3 || result == 4) {
            (void)platform::removeFile(undeliverablePath);  // the next import removes it first
            control::logPrintf("Message %s stays queued: the post office cannot take mail now\n",
                               message.fileName.c_str());
            control::noteWorkLeftUndone();
            return ImportOutcome::KeepAndStop;
        }
        // Other codes, -1 and 255 among them, are judged here together with CCMAIL.UND. As an old
        // one was removed before the run, a non-zero code without that file comes out as Failed.
        switch (evaluateImport(context, translation, message, messageFile, result)) {
            case EvaluationOutcome::ImportAgain:
                // This continues the for loop, not the switch. Its step clears firstPass, and the
                // next INPUT.DAT is written from the shortened Send-to: list.
                continue;
            case EvaluationOutcome::Done:
                // Scratch, made anew.
                (void)platform::removeFile(context.publicDirectory() + "INPUT.DAT");
                // With a report still waiting, the message stays although its delivery is settled.
                // The next run queues the report, dropDoneRecipients empties the list from the
                // journal, and the message is handled without another import.
                return message.reportKept ? ImportOutcome::Keep : ImportOutcome::Handled;
            case EvaluationOutcome::Failed:
                return importFailed(context, message, messageFile, result);
            // evaluateImport has put the journal's unknown names back to what they were before
            // this pass. The message can therefore stay queued, and its next import names those
            // recipients afresh.
            case EvaluationOutcome::NotSafe:
                control::logPrintf("Message %s stays queued: its reports cannot be stored\n",
                                   message.fileName.c_str());
                control::noteWorkLeftUndone();
                return ImportOutcome::Keep;
        }
    }
}

}  // namespace zv::gateway::inbound
