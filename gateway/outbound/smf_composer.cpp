// Composition of an outbound SMF message: version line, header fields in
// their fixed order, the attachment lists, the empty line, then the text
// with CR LF line ends.
#include "gateway/outbound/smf_composer.h"

#include <vector>

#include "common/checked_writer.h"
#include "common/queue_file.h"
#include "common/smf_header_lines.h"
#include "gateway/control/activity_log.h"
#include "gateway/outbound/export_date.h"
#include "gateway/outbound/export_reader.h"
#include "gateway/outbound/message_text.h"
#include "gateway/outbound/parcel_maker.h"
#include "platform/clock.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

namespace {

// Turns a message read from the export into an SMF work file and a work file for each usable
// attachment. writeAside does the writing for both entry points, which differ in what follows:
// composeOutboundSmf flushes and hands over at once, while composeOutboundSmfAside closes the work
// files unflushed and returns their work and target names for a later commit. Both put the parcels
// ahead of the message, so that a message in the queue does not name a parcel still to come. Until
// they are handed over or closed for later, the work files belong to their writers, and an early
// return removes them.
std::vector<std::string> convertAll(const std::vector<std::string>& list,
                                    const AddressConverter& convert) {
    std::vector<std::string> converted;
    converted.reserve(list.size());
    for (const std::string& address : list) {
        converted.push_back(convert(address));
    }
    return converted;
}

// Everything but the hand-over: the message written whole into its work
// file, the parcels into theirs; nothing is flushed.
ComposeOutcome writeAside(const control::RunContext& context, OutboundMessage& message,
                          ExportLineReader& exportFile, const AddressConverter& convert,
                          const DetachedFileLocator& locate, common::QueueFileWriter& smf,
                          ParcelWork& parcels) {
    const std::string inDirectory = context.inDirectory();
    const std::string parcelDirectory = context.inParcelDirectory();
    if (!smf.create(inDirectory)) {
        control::logPrintf("Error creating temp file in %s\n", inDirectory.c_str());
        return ComposeOutcome::CreateFailed;
    }
    common::CheckedWriter out(smf.file());
    // Read once, so that the message date and the attachment dates are converted against the same
    // moment.
    const platform::DateTime today = platform::now();

    out.put(context.smfVersionLine);
    const std::string from = convert(message.sender);
    control::logPrintf("%s %s\n", "From:", from.c_str());
    out.put(common::smfField("From:", from));
    // A message with only Cc or Bcc recipients reaches this point with an empty toList; its To:
    // field then carries the converted sender address.
    if (message.toList.empty()) {
        out.put(common::smfField("To:", from));
    }
    control::logPrintf("%s %s\n", "Subject:", message.subject.c_str());
    // A receipt is marked in its subject: "Budget" goes out as "RCPT: Budget", while the log line
    // above shows the subject without the prefix.
    out.put(common::smfField(
        "Subject:", message.receiptFor.empty() ? message.subject : "RCPT: " + message.subject));
    out.put(common::smfField(
        "Date:", message.dateText.empty() ? "" : convertExportDate(message.dateText, today)));
    // The two option strings differ only in their second letter, Y when a receipt was requested.
    out.put(common::smfField("MCB-options:", message.receiptRequested ? "NYYNDDD" : "NNYNDDD"));
    out.put(common::smfList("To:", convertAll(message.toList, convert)));
    out.put(common::smfList("Copies-to:", convertAll(message.copiesToList, convert)));
    // This is the list that also holds the Bcc addresses, which the To: and Copies-to: lists do
    // not carry. It is converted once and used for both the log and the field.
    const std::vector<std::string> sendTo = convertAll(message.sendToList, convert);
    for (const std::string& address : sendTo) {
        control::logPrintf("%s %s\n", "Send-to:", address.c_str());
    }
    out.put(common::smfList("Send-to:", sendTo));
    if (!message.receiptFor.empty()) {
        out.put(common::smfField("In-reply-to:", message.receiptFor));
        out.put(common::smfField("Ret-Message:", "<" + message.receiptFor + ">"));
        out.put(common::smfField("MCB-Type:", "1"));
    }

    // Fills the attachment table, so it has to run before makeParcels. It moves the reader through
    // the export, which does not disturb the text copied further down, as that starts again from
    // bodyStart.
    collectFileItems(exportFile, message);
    switch (makeParcels(locate, parcelDirectory, message.attachments, parcels)) {
        case ParcelOutcome::Made:
            break;
        case ParcelOutcome::CreateFailed:
            return ComposeOutcome::CreateFailed;
        case ParcelOutcome::WriteFailed:
            return ComposeOutcome::WriteFailed;
    }
    // Tested only after makeParcels, which may have dropped entries, even the last one. The three
    // lists are built in one loop so that the nth name and date belong to the nth parcel.
    if (!message.attachments.empty()) {
        std::vector<std::string> parcelNames, names, dates;
        for (const OutboundAttachment& item : message.attachments) {
            parcelNames.push_back(item.parcelName);
            names.push_back(item.fileName);
            dates.push_back(convertExportDate(item.dateText, today));
        }
        out.put(common::smfList("Attachment:", parcelNames));
        out.put(common::smfList("Attachment-name:", names));
        out.put(common::smfList("Attachment-date:", dates));
    }
    out.put("\n");

    if (!message.notDeliverableLine.empty()) {
        out.put(message.notDeliverableLine + "\r\n\r\n");
    }
    // The text is gone through twice from bodyStart, first to find its indent and then to copy it.
    // A read error in either pass is caught by the failed() test after the copy; without it a text
    // cut short would pass for a whole one.
    std::size_t indent = findTextIndent(exportFile, message.bodyStart);
    copyMessageText(exportFile, message.bodyStart, indent, out);
    // Work files not handed over are removed by their writers.
    if (exportFile.failed()) {
        control::logMessage("Error reading file EXPORT.DAT\n");
        return ComposeOutcome::WriteFailed;
    }
    // No put above is checked on its own, so a failed write comes to light here, before the work
    // file can count as written.
    if (!out.finish()) {
        control::logPrintf("Error writing file %s%s\n", inDirectory.c_str(), smf.name().c_str());
        return ComposeOutcome::WriteFailed;
    }
    return ComposeOutcome::Delivered;
}

}  // namespace

ComposeOutcome composeOutboundSmf(const control::RunContext& context, OutboundMessage& message,
                                  ExportLineReader& exportFile, const AddressConverter& convert,
                                  const BeforeHandOver& beforeHandOver) {
    const std::string inDirectory = context.inDirectory();
    const std::string parcelDirectory = context.inParcelDirectory();
    common::QueueFileWriter smf;
    ParcelWork parcels;
    const std::string publicDirectory = context.publicDirectory();
    const ComposeOutcome outcome = writeAside(
        context, message, exportFile, convert,
        [&publicDirectory](const std::string& name) { return publicDirectory + name; }, smf,
        parcels);
    if (outcome != ComposeOutcome::Delivered) {
        return outcome;
    }
    // The message is flushed and its length known before any file gets its final name, so a disk
    // that cannot take it fails while there is still nothing to take back.
    const bool written = smf.file().flush();
    const std::optional<std::int64_t> length = smf.file().length();
    if (!written || !length) {
        control::logPrintf("Error writing file %s%s\n", inDirectory.c_str(), smf.name().c_str());
        return ComposeOutcome::WriteFailed;
    }
    if (beforeHandOver) {
        // Runs between the flush and the first hand-over: the caller can note the message name,
        // its length and the parcel names before MHS can see any of them.
        beforeHandOver(smf.name(), *length, message);
    }
    if (!commitParcels(parcelDirectory, parcels)) {
        return ComposeOutcome::WriteFailed;
    }
    if (!smf.commit()) {
        control::logPrintf("Error writing file %s%s\n", inDirectory.c_str(), smf.name().c_str());
        // The parcels are in place by now and their writers no longer remove them, so they are
        // deleted by the names in the attachment table.
        removeParcels(parcelDirectory, message.attachments);
        return ComposeOutcome::WriteFailed;
    }
    return ComposeOutcome::Delivered;
}

// Leaves composed untouched when writing fails. When closing a work file fails, composed is left
// with a name and length but no files, so only a Delivered result may be added to a group.
ComposeOutcome composeOutboundSmfAside(const control::RunContext& context, OutboundMessage& message,
                                       ExportLineReader& exportFile,
                                       const AddressConverter& convert,
                                       const DetachedFileLocator& locate,
                                       ComposedMessage& composed) {
    const std::string inDirectory = context.inDirectory();
    common::QueueFileWriter smf;
    ParcelWork parcels;
    const ComposeOutcome outcome =
        writeAside(context, message, exportFile, convert, locate, smf, parcels);
    if (outcome != ComposeOutcome::Delivered) {
        return outcome;
    }
    // Taken while the file is still open, since closeForLater below ends the writer's hold on it.
    // The same goes for each parcel's length in the loop.
    const std::optional<std::int64_t> length = smf.file().length();
    if (!length) {
        control::logPrintf("Error writing file %s%s\n", inDirectory.c_str(), smf.name().c_str());
        return ComposeOutcome::WriteFailed;
    }
    composed = ComposedMessage();
    composed.messageName = smf.name();
    composed.length = *length;
    // The length stays that of the message file alone, while bytes grows with each parcel: a
    // message of 2000 bytes with parcels of 5000 and 1000 ends with length 2000 and bytes 8000.
    composed.bytes = *length;
    // Work files already given up are removed again should a later one fail.
    auto giveUp = [&composed] {
        for (const PendingFile& file : composed.files) {
            (void)platform::removeFile(file.work);
        }
        composed.files.clear();
    };
    for (std::unique_ptr<common::QueueFileWriter>& parcel : parcels) {
        const std::optional<std::int64_t> parcelLength = parcel->file().length();
        const std::string target = parcel->path();
        const std::optional<std::string> work = parcel->closeForLater();
        if (!work || !parcelLength) {
            control::logPrintf("Error writing file %s\n", target.c_str());
            giveUp();
            return ComposeOutcome::WriteFailed;
        }
        composed.files.push_back({*work, target});
        composed.bytes += *parcelLength;
    }
    const std::string target = smf.path();
    const std::optional<std::string> work = smf.closeForLater();
    if (!work) {
        control::logPrintf("Error writing file %s\n", target.c_str());
        giveUp();
        return ComposeOutcome::WriteFailed;
    }
    // The message's own file must be the last entry: workStampOf in the outbound phase takes
    // files.back() as the message, and the parcels have to be in place before it.
    composed.files.push_back({*work, target});
    return ComposeOutcome::Delivered;
}

}  // namespace zv::gateway::outbound
