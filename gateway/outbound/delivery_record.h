// EXPORT.SNT, the record of an exported message on its way to MHS: its
// final name and length in IN\, its parcels and its detached files. Each
// journal entry has one (see export_journal.h); in PUBLIC\ itself it stands
// for the message of EXPORT.DAT when that could not be journaled and is
// handed over at once: written just before the hand-over and removed once
// EXPORT.DAT and the detached files are gone. A run that stops in between
// leaves it behind, and the next run tells from it whether the message
// reached IN\ (then it is not delivered a second time) and which parcels
// and detached files are left over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gateway/outbound/outbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::outbound {

inline constexpr const char* kDeliveryRecordFile = "EXPORT.SNT";

struct DeliveryRecord {
    std::string messageName;                 // final name in IN\ .
    std::int64_t length = 0;                 // of the message file
    std::vector<std::string> parcels;        // final names in IPARCEL\ .
    std::vector<std::string> detachedFiles;  // in PUBLIC\ .
    // An earlier copy, under another name, may have reached MHS: a journal
    // entry delivered again after a stop keeps saying so in later runs.
    bool handedBefore = false;
    // The common::fileStamp of the message's work file as written (empty in
    // older records). Once MHS took the message its name is free again, and
    // a later message's work file may take it: only the file with this stamp
    // shows the hand-over undone.
    std::string workStamp;
    friend bool operator==(const DeliveryRecord&, const DeliveryRecord&) = default;
};

// Every detached file of an export: its attachments and the file items
// beyond the table.
std::vector<std::string> detachedFilesOf(const OutboundMessage& message);

// The record of a composed message: its parcels and detached files.
DeliveryRecord recordOf(const std::string& messageName, std::int64_t length,
                        const OutboundMessage& message);

// The record's bytes.
std::string deliveryRecordText(const DeliveryRecord& record);
// Written and flushed; false when it could not be (nothing is left then).
bool writeDeliveryRecord(const std::string& publicDirectory, const DeliveryRecord& record);
// The record in PUBLIC\; nothing when there is none or it is not whole.
std::optional<DeliveryRecord> readDeliveryRecord(const std::string& publicDirectory);
// A record read from an open file (a journal entry's).
std::optional<DeliveryRecord> readDeliveryRecord(platform::DosFile& file);
bool deliveryRecordExists(const std::string& publicDirectory);
void removeDeliveryRecord(const std::string& publicDirectory);

// Where the recorded message stands.
enum class RecordedDelivery {
    NotHandedOver,  // its own work file is still in IN\: it never reached MHS
    Queued,         // it is in IN\ under its final name and length
    Gone,           // neither: MHS took it, or it never got its final name
};
RecordedDelivery recordedDelivery(const std::string& gatewayDirectory,
                                  const DeliveryRecord& record);

void removeDetachedFiles(const std::string& publicDirectory, const std::vector<std::string>& names);

}  // namespace zv::gateway::outbound
