// The inbound message in hand: what the SMF reader took from its header and
// what the import and the reports need. One message at a time; every list is
// emptied when the message is finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace zv::gateway::inbound {

// The header is read whole, however many lines and recipients it holds, up
// to this many bytes (some ten thousand addresses, far beyond what MHS
// hosts send); a message whose header is larger goes back to its sender.
constexpr std::size_t kMaxHeaderBytes = 262144;
constexpr std::size_t kMessageBufferSize = 31744;   // bytes of a header read at a time
constexpr std::size_t kMaxHeaderLineLength = 1024;  // lines other than the lists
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

// A report the journal names: its file in PUBLIC\, and that file's identity,
// size and time when the journal first named it ("inode size seconds
// nanoseconds"; empty in the journals of older runs). A report name is free
// again once the report is queued, so a later report may take it: only the
// file with the stamp is this journal's.
struct JournalReport {
    std::string name;
    std::string stamp;
    JournalReport(std::string reportName = {}, std::string fileStamp = {})
        : name(std::move(reportName)), stamp(std::move(fileStamp)) {}
    JournalReport(const char* reportName) : name(reportName) {}
    friend bool operator==(const JournalReport&, const JournalReport&) = default;
};

// What was already done for a message in earlier passes or runs, kept in its
// journal file in PUBLIC\ (see delivery_journal.h).
struct DeliveryJournal {
    std::vector<std::string> unknown;    // cc:Mail names reported unknown, their report safe
    std::vector<std::string> delivered;  // cc:Mail forms of recipients an import delivered
    std::vector<JournalReport> reports;  // report files in PUBLIC\ written for the message
    bool confirmed = false;              // the delivery confirmation is safe
    bool returned = false;               // returned to its sender: only its removal is left
    std::string messageStamp;            // size and time of the queued file it belongs to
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
    platform::DateTime date;  // year to minute are used
    std::vector<Attachment> attachments;
    std::string firstParcelName;  // the first Attachment: item as read, for directory messages
    bool bodyConverted = false;   // the body travels as MESSAGE.TXT
    DeliveryJournal journal;
    bool reportKept = false;  // a report of it waits in PUBLIC\: it stays queued

    // Back to the empty state between messages.
    void clear() { *this = InboundMessage(); }
};

}  // namespace zv::gateway::inbound
