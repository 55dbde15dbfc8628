// Writing the reports into PUBLIC\ and queueing them in IN\. Header lines end
// with LF, text lines with CR LF; the quoted body is streamed.
#include "gateway/inbound/delivery_reports.h"

#include <functional>

#include "common/checked_writer.h"
#include "common/queue_file.h"
#include "common/smf_header_lines.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/large_body.h"
#include "sim/stop_point.h"

namespace zv::gateway::inbound {
namespace {

std::string reportSender(const control::RunContext& context) {
    const std::string& longName = context.settings.smf71LongName.empty()
                                      ? context.gatewayName
                                      : context.settings.smf71LongName;
    return common::smfField("From:", "-MaiSer-@" + longName);
}

// A message without an id gets neither field, rather than two empty ones. The result is whole
// header lines, so it has to go out before the blank line that ends the header.
std::string replyLines(const InboundMessage& message) {
    if (message.messageId.empty()) {
        return {};
    }
    return common::smfField("In-reply-to:", message.messageId) +
           common::smfField("Ret-Message:", "<" + message.messageId + ">");
}

// Returns a name only for a report that is complete; an empty result means that there is nothing
// to record or queue, and the failure is already logged.
std::string writeReport(const control::RunContext& context,
                        const std::function<void(common::CheckedWriter&)>& writeContent) {
    const std::string directory = context.publicDirectory();
    std::string name;
    platform::DosFile file = platform::createUniqueFile(
        directory, &name, platform::Sharing::Exclusive, nullptr, kPendingReportExtension);
    if (!file.isOpen()) {
        control::logPrintf("Error creating temp file in %s\n", directory.c_str());
        return {};
    }
    common::CheckedWriter writer(file);
    writer.put(context.smfVersionLine);
    writeContent(writer);
    // Flushed before the name is given out, because a journal naming a report that is not yet
    // whole on disk would vouch for something a stop could lose.
    bool written = writer.finish() && file.flush();
    written = file.close() && written;
    if (!written) {
        (void)platform::removeFile(directory + name);  // after a failure: best effort
        control::logPrintf("Error writing report %s%s: the message stays queued\n",
                           directory.c_str(), name.c_str());
        return {};
    }
    return name;
}

// The common form of both kinds of return; only `why` differs. messageFile is read only if the
// body was not converted.
void putReturnedMessage(common::CheckedWriter& out, const control::RunContext& context,
                        const InboundMessage& message, platform::DosFile& messageFile,
                        const std::string& why) {
    out.put(common::smfField("To:", message.from));
    out.put(reportSender(context));
    out.put(common::smfField("Subject:", "Message not delivered"));
    out.put(common::smfField("Error-report:", "101"));
    out.put(common::smfField("MCB-Type:", "1"));
    out.put(common::smfList("Addresses-referred-to:", message.undeliverableList));
    out.put(replyLines(message));
    // The empty line ends the header; a field put after it would be read as text.
    out.put("\n");
    out.put(why);
    // Ends the last line of `why`. The non-delivery text already ends with CR LF, so there this
    // makes a blank line before the addresses.
    out.put("\r\n");
    for (const std::string& address : message.undeliverableList) {
        out.put(address + "\r\n");
    }
    if (!message.undeliverableList.empty()) {
        out.put("\r\n");
    }
    out.put("Original Message Follows:\r\n");
    out.put("=========================\r\n");
    // For a converted body a fixed notice takes the place of the quotation. Otherwise copying
    // starts at headerLength, so the original's header is not repeated.
    if (message.bodyConverted) {
        out.put(kLargeBodyNotice);
    } else {
        out.copyFrom(messageFile, message.headerLength);
    }
}

}  // namespace

std::string writeNonDeliveryReport(const control::RunContext& context,
                                   const InboundMessage& message, platform::DosFile& messageFile) {
    // Capturing by reference is enough, as writeReport calls the callback before it returns and
    // does not keep it.
    return writeReport(context, [&](common::CheckedWriter& out) {
        putReturnedMessage(
            out, context, message, messageFile,
            "Message could not be delivered to the following recipients which are\r\n"
            "not known to cc:Mail:\r\n");
    });
}

std::string writeReturnReport(const control::RunContext& context, const InboundMessage& message,
                              platform::DosFile& messageFile, const std::string& why) {
    return writeReport(context, [&](common::CheckedWriter& out) {
        putReturnedMessage(out, context, message, messageFile, why);
    });
}

std::string writeDeliveryConfirmation(const control::RunContext& context,
                                      const InboundMessage& message) {
    return writeReport(context, [&](common::CheckedWriter& out) {
        out.put(common::smfField("To:", message.from));
        out.put(reportSender(context));
        out.put(common::smfField("Subject:", "Delivered: " + message.subject));
        out.put(common::smfField("Error-report:", "0"));
        out.put(common::smfField("MCB-Type:", "1"));
        out.put(replyLines(message));
        out.put("\n");
        out.put("The message you sent has been delivered to a cc:Mail Post Office.\r\n");
        out.put("cc:Mail is now responsible for message delivery to the following recipients:\r\n");
        out.put("\r\n");
        // The text above says that these recipients were delivered, so sendToList has to hold just
        // those when this is called.
        for (const std::string& address : message.sendToList) {
            out.put(address + "\r\n");
        }
        out.put("\r\n");
    });
}

bool queuePendingReport(const control::RunContext& context, const std::string& name) {
    const std::string pending = context.publicDirectory() + name;
    const std::string directory = context.inDirectory();
    const auto waitsForNextRun = [&] {
        control::noteWorkLeftUndone();
        control::logPrintf("Error creating temp file in %s\n", directory.c_str());
        control::logPrintf("Report %s waits in %s for the next run\n", name.c_str(),
                           context.publicDirectory().c_str());
        return false;
    };
    common::QueueFileWriter writer;
    if (!writer.create(directory)) {
        return waitsForNextRun();
    }
    // Moved under the name the writer reserved when PUBLIC\ and IN\ share a
    // drive: a stop then leaves the report either waiting or queued, never
    // both. Copied otherwise.
    if (platform::publishFile(pending, writer.path())) {
        sim::stopPoint("zvccin-report-moved");
        writer.abandon();
        return true;
    }
    // Reached only when the move did not succeed; the report is now copied into the file the
    // writer has open.
    platform::DosFile source = platform::openFile(pending, platform::Access::Read);
    if (!source.isOpen()) {
        writer.abandon();
        return waitsForNextRun();
    }
    const bool copied = common::copyFileTail(source, 0, writer.file());
    // Committed only after a whole copy, so a partial report is not queued. A failed copy leaves
    // the error at kDosOk, which is why the test below asks for both.
    const int error = copied ? writer.commit().error() : platform::kDosOk;
    if (!copied || error != platform::kDosOk) {
        // Only the new file is given up; the pending one is untouched and serves the next attempt.
        writer.abandon();
        control::noteWorkLeftUndone();
        control::logPrintf("Error writing report %s%s (DOS error %d): it waits in %s\n",
                           directory.c_str(), writer.name().c_str(), error,
                           context.publicDirectory().c_str());
        return false;
    }
    (void)source.close();  // only read: nothing to lose
    // Comes after the commit, as a stop in the opposite order could lose the report. A failed
    // deletion does not change the result, since the report is queued, but the run is noted as
    // leaving work undone.
    if (const platform::DosResult removed = platform::removeFile(pending); !removed) {
        control::logPrintf("Error deleting %s (DOS error %d)\n", pending.c_str(), removed.error());
        control::noteWorkLeftUndone();
    }
    return true;
}

}  // namespace zv::gateway::inbound
