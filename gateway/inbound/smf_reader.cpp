// The inbound SMF reader: header end, header lines, then the fields in the
// order To:, Send-to:, Copies-to:, From:, Subject:, Message-ID:,
// MCB-options:, Date:, and the attachment fields.
#include "gateway/inbound/smf_reader.h"

#include <memory>

#include "common/date_forms.h"
#include "common/fixed_text.h"
#include "common/log_text.h"
#include "gateway/control/activity_log.h"
#include "gateway/inbound/address_list.h"
#include "gateway/inbound/attachment_fields.h"
#include "gateway/inbound/smf_header.h"
#include "platform/clock.h"

namespace zv::gateway::inbound {
namespace {

void readAddressList(const std::vector<std::string>& lines, const char* field,
                     std::vector<std::string>& list) {
    splitAddressList(lines, field, list);
}

// The From: value with the continuation lines right behind it, as they are.
std::string readFrom(const std::vector<std::string>& lines) {
    auto index = findHeaderField(lines, "From:");
    if (!index) {
        return {};
    }
    std::string from = lines[*index].substr(headerValueOffset(lines[*index], "From:"));
    for (std::size_t i = *index + 1; i < lines.size() && isContinuationLine(lines[i]); ++i) {
        from += lines[i];
    }
    return common::cutToWidth(from, kMaxFromLength);
}

void readOptions(const std::vector<std::string>& lines, InboundMessage& message) {
    std::string options = headerFieldValue(lines, "MCB-options:");
    message.receiptRequested = options.size() >= 2 && options[1] == 'Y';
    message.nonDeliveryReportWanted = !(options.size() >= 3 && options[2] == 'N');
    message.deliveryReportWanted = options.size() >= 6 && options[5] == 'Y';
}

// A date that cannot be a calendar date is replaced by the clock, as is a
// missing one, so the import file always carries a date cc:Mail can read.
void readDate(const std::vector<std::string>& lines, InboundMessage& message) {
    bool known = false;
    if (findHeaderField(lines, "Date:")) {
        message.date = common::parseSmfDate(headerFieldValue(lines, "Date:"));
        known = common::isPlausibleDate(message.date);
    }
    if (!known) {
        message.date = platform::now();
    }
}

void readAttachments(const std::vector<std::string>& lines, InboundMessage& message) {
    AttachmentFields fields = readAttachmentFields(lines);
    for (const std::string& name : fields.refusedNames) {
        control::logPrintf("Attachment %s refused: not a plain file name\n",
                           common::printableText(name).c_str());
    }
    if (fields.beyondLimit > 0) {
        control::logPrintf("More than %zu attachments: %zu attachments refused\n", kMaxAttachments,
                           fields.beyondLimit);
    }
    message.attachments = std::move(fields.attachments);
    message.firstParcelName = std::move(fields.firstParcelName);
}

}  // namespace

void parseInboundHeader(std::string buffer, InboundMessage& message) {
    message.headerLength = static_cast<std::int64_t>(findHeaderEnd(buffer));
    buffer.resize(static_cast<std::size_t>(message.headerLength));
    HeaderLineCuts cuts;
    message.headerLines = splitHeaderLines(buffer, &cuts);
    control::logMessage("Processing Message from MHS...\n");
    if (cuts.linesCut > 0) {
        control::logPrintf("Header lines cut to %zu characters: %zu\n", kMaxHeaderLineLength,
                           cuts.linesCut);
    }
    const std::vector<std::string>& lines = message.headerLines;

    readAddressList(lines, "To:", message.toList);
    readAddressList(lines, "Send-to:", message.sendToList);
    readAddressList(lines, "Copies-to:", message.copiesToList);
    message.from = readFrom(lines);
    if (findHeaderField(lines, "From:")) {
        control::logPrintf("%s %s\n", "From:", message.from.c_str());
    }
    if (auto subject = findHeaderField(lines, "Subject:")) {
        message.subject =
            common::cutToWidth(headerFieldValue(lines, "Subject:"), kMaxSubjectLength);
        control::logPrintf("%s\n", lines[*subject].c_str());
    }
    message.messageId =
        common::cutToWidth(headerFieldValue(lines, "Message-ID:"), kMaxMessageIdLength);
    readOptions(lines, message);
    readDate(lines, message);
    readAttachments(lines, message);
}

bool readHeaderBytes(platform::DosFile& file, std::string* header) {
    // Read into a block of its own: growing the header text by a whole block
    // would first zero all of it.
    static const auto block = std::make_unique_for_overwrite<char[]>(kMessageBufferSize);
    std::string& buffer = *header;
    buffer.clear();
    for (;;) {
        long got =
            file.readAt(static_cast<std::int64_t>(buffer.size()), block.get(), kMessageBufferSize);
        if (got < 0) {
            return false;
        }
        buffer.append(block.get(), static_cast<std::size_t>(got));
        // Scanned from the start each time, on a copy (the scan turns NUL
        // bytes into spaces): a header end cut by a block boundary is found
        // once the next block is in.
        std::string scanned = buffer;
        std::size_t end = findHeaderEnd(scanned);
        bool found = end < buffer.size();
        if (found) {
            buffer.resize(end);
        }
        if (buffer.size() > kMaxHeaderBytes) {
            buffer.resize(kMaxHeaderBytes);
            return false;
        }
        if (found || got == 0) {
            return true;  // at the end of the file without header end: all header
        }
    }
}

ReadOutcome readInboundMessage(platform::DosFile& file, InboundMessage& message) {
    std::string buffer;
    bool whole = readHeaderBytes(file, &buffer);
    if (buffer.empty()) {
        return ReadOutcome::Empty;
    }
    parseInboundHeader(std::move(buffer), message);
    return whole ? ReadOutcome::Read : ReadOutcome::HeaderTooLarge;
}

}  // namespace zv::gateway::inbound
