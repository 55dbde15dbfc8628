// The inbound message in hand: what the SMF reader took from its header and
// what the import and the reports need. One message at a time; every list is
// emptied when the message is finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::gateway::inbound {

constexpr std::size_t kMessageBufferSize = 31744;  // bytes read for the header
constexpr std::size_t kMaxHeaderLines = 1000;
constexpr std::size_t kMaxHeaderLineLength = 1024;
constexpr std::size_t kMaxAddresses = 1000;  // per list
constexpr std::size_t kMaxAddressLength = 255;
constexpr std::size_t kMaxFromLength = 254;
constexpr std::size_t kMaxSubjectLength = 99;
constexpr std::size_t kMaxMessageIdLength = 99;
constexpr std::size_t kMaxAttachments = 64;
constexpr std::size_t kParcelNameCount = 9;  // characters of an Attachment: name that count
constexpr std::size_t kMaxDisplayNameLength = 79;
constexpr std::size_t kMaxAttachmentDateLength = 79;

struct Attachment {
    std::string parcelName;   // the name in OPARCEL\ that the queued message uses
    std::string linkName;     // a second name under the display name, made for the import
    std::string displayName;  // DOS form of the Attachment-name: entry, "UNKNOWN" without one
    std::string date;         // the Attachment-date: entry, may be empty

    // The name the import file refers to.
    const std::string& importName() const { return linkName.empty() ? parcelName : linkName; }
};

struct InboundMessage {
    std::string fileName;  // in OUT\, 8.3 form, no extension
    std::int64_t headerLength = 0;
    std::vector<std::string> headerLines;
    std::vector<std::string> toList;
    std::vector<std::string> copiesToList;
    std::vector<std::string> sendToList;
    std::vector<std::string> undeliverableList;
    std::string from;
    std::string subject;
    std::string messageId;
    bool receiptRequested = false;
    bool nonDeliveryReportWanted = true;
    bool deliveryReportWanted = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    std::vector<Attachment> attachments;
    std::string firstParcelName;  // the first Attachment: item as read, for directory messages
    bool bodyConverted = false;   // the body travels as MESSAGE.TXT

    // Back to the empty state between messages.
    void clear() { *this = InboundMessage(); }
};

}  // namespace zv::gateway::inbound
