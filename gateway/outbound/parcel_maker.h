// The parcels of an outbound message: each detached file in PUBLIC\ copied
// byte for byte into a new uniquely named file in IPARCEL\, held exclusively
// while written and flushed before it counts as made.
#pragma once

#include <string>
#include <vector>

#include "gateway/outbound/outbound_message.h"

namespace zv::gateway::outbound {

enum class ParcelOutcome { Made, WriteFailed };

// Takes the attachment table in order and sets each parcelName. An entry
// whose detached file cannot be opened or read, or for which no parcel file
// can be created, is logged and removed from the table (the message goes
// without it). A write failure on a parcel removes every parcel made and
// gives WriteFailed.
ParcelOutcome makeParcels(const std::string& publicDirectory, const std::string& parcelDirectory,
                          std::vector<OutboundAttachment>& attachments);

// Removes the parcels of the table (those with a parcelName).
void removeParcels(const std::string& parcelDirectory,
                   const std::vector<OutboundAttachment>& attachments);

}  // namespace zv::gateway::outbound
