// The message in hand during the outbound phase: what was read from one
// EXPORT.DAT, rebuilt from empty for every exported message. The text itself
// stays in the file; only its start position is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::gateway::outbound {

constexpr std::size_t kMaxListAddresses = 1000;
constexpr std::size_t kMaxAttachments = 64;
constexpr std::size_t kAttachmentFieldWidth = 79;

struct OutboundAttachment {
    std::string fileName;    // detached file in PUBLIC\, a plain file name
    std::string dateText;    // date and time text of the "File item:" line
    std::string parcelName;  // file name in IPARCEL\, once the parcel exists
};

struct OutboundMessage {
    std::string sender;
    std::string dateText;  // empty when the export had no "Date:" line
    std::string subject;
    std::vector<std::string> toList;        // "*To:" and "To:"
    std::vector<std::string> copiesToList;  // "*Cc:" and "Cc:"
    std::vector<std::string> sendToList;    // "To:", "Cc:" and "Bcc:": delivered through MHS
    std::string notDeliverableLine;
    std::string receiptFor;  // "RRT:": the message this one acknowledges
    bool receiptRequested = false;
    std::int64_t bodyStart = 0;  // first text line in EXPORT.DAT
    // Where the scan for "File item:" lines starts: bodyStart, or the line
    // that ended the header when that line is itself a file item.
    std::int64_t fileItemsStart = 0;
    std::vector<OutboundAttachment> attachments;
    // Detached files of file items beyond the table's capacity: left out of
    // the message and removed with EXPORT.DAT.
    std::vector<std::string> surplusFiles;
};

}  // namespace zv::gateway::outbound
