// Writing the non-delivery report and the delivery confirmation. Header
// lines end with LF, text lines with CR LF; the quoted body is streamed.
#include "gateway/inbound/delivery_reports.h"

#include <functional>

#include "gateway/control/activity_log.h"
#include "gateway/inbound/file_stream.h"
#include "gateway/inbound/large_body.h"
#include "gateway/outbound/smf_header_lines.h"

namespace zv::gateway::inbound {
namespace {

std::string reportSender(const control::RunContext& context) {
    const std::string& longName = context.settings.smf71LongName.empty()
                                      ? context.gatewayName
                                      : context.settings.smf71LongName;
    return "From: -MaiSer-@" + longName + "\n";
}

std::string replyLines(const InboundMessage& message) {
    if (message.messageId.empty()) {
        return {};
    }
    return "In-reply-to: " + message.messageId + "\nRet-Message: <" + message.messageId + ">\n";
}

bool writeReport(const control::RunContext& context,
                 const std::function<void(CheckedWriter&)>& writeContent) {
    const std::string directory = context.gatewayDirectory + "IN\\";
    std::string name;
    platform::DosFile file =
        platform::createUniqueFile(directory, &name, platform::Sharing::Exclusive);
    if (!file.isOpen()) {
        control::logPrintf("Error creating temp file in %s\n", directory.c_str());
        return false;
    }
    CheckedWriter writer(file);
    writer.put(context.smfVersionLine);
    writeContent(writer);
    bool written = writer.ok() && file.flush();
    written = file.close() && written;
    if (!written) {
        platform::removeFile(directory + name);
        control::logPrintf("Error writing report %s%s: the report is removed\n", directory.c_str(),
                           name.c_str());
    }
    return written;
}

}  // namespace

bool writeNonDeliveryReport(const control::RunContext& context, const InboundMessage& message,
                            platform::DosFile& messageFile) {
    return writeReport(context, [&](CheckedWriter& out) {
        out.put("To: " + message.from + "\n");
        out.put(reportSender(context));
        out.put("Subject: Message not delivered\n");
        out.put("Error-report: 101\n");
        out.put("MCB-Type: 1\n");
        out.put(outbound::smfList("Addresses-referred-to:", message.undeliverableList));
        out.put(replyLines(message));
        out.put("\n");
        out.put("Message could not be delivered to the following recipients which are\r\n");
        out.put("not known to cc:Mail:\r\n");
        out.put("\r\n");
        for (const std::string& address : message.undeliverableList) {
            out.put(address + "\r\n");
        }
        out.put("\r\n");
        out.put("Original Message Follows:\r\n");
        out.put("=========================\r\n");
        if (message.bodyConverted) {
            out.put(kLargeBodyNotice);
        } else {
            out.copyFrom(messageFile, message.headerLength);
        }
    });
}

bool writeDeliveryConfirmation(const control::RunContext& context, const InboundMessage& message) {
    return writeReport(context, [&](CheckedWriter& out) {
        out.put("To: " + message.from + "\n");
        out.put(reportSender(context));
        out.put("Subject: Delivered: " + message.subject + "\n");
        out.put("Error-report: 0\n");
        out.put("MCB-Type: 1\n");
        out.put(replyLines(message));
        out.put("\n");
        out.put("The message you sent has been delivered to a cc:Mail Post Office.\r\n");
        out.put("cc:Mail is now responsible for message delivery to the following recipients:\r\n");
        out.put("\r\n");
        for (const std::string& address : message.sendToList) {
            out.put(address + "\r\n");
        }
        out.put("\r\n");
    });
}

}  // namespace zv::gateway::inbound
