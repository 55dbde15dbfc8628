// The parcels of an outbound message: each detached file (in PUBLIC\, or in
// the journal entry that keeps its export) copied byte for byte into a work
// file of IPARCEL\ (a name MHS does not pick up), flushed and handed over
// under its final name only after the whole message is written, and before
// the message that names it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/queue_file.h"
#include "gateway/outbound/outbound_message.h"

namespace zv::gateway::outbound {

enum class ParcelOutcome {
    Made,          // every usable attachment has its parcel written
    CreateFailed,  // IPARCEL\ took no new file (logged); nothing left behind
    WriteFailed,   // a parcel could not be written whole (logged); nothing left behind
};

// Where the detached file of a file item lies (a DOS path).
using DetachedFileLocator = std::function<std::string(const std::string& fileName)>;

// The parcels of one message, written but not yet handed over, in the order
// of the attachment table.
using ParcelWork = std::vector<std::unique_ptr<common::QueueFileWriter>>;

// Takes the attachment table in order and sets each parcelName. An entry
// whose detached file cannot be opened or read is logged and removed from
// the table (the message goes without it; a read error counts as work left
// undone). A parcel that cannot be created
// or written stops the message: every parcel work file is removed and the
// attachment table keeps the names of the detached files, which stay.
ParcelOutcome makeParcels(const DetachedFileLocator& locate, const std::string& parcelDirectory,
                          std::vector<OutboundAttachment>& attachments, ParcelWork& parcels);

// Hands the parcels over in order; on a failure (logged) the ones already
// handed over are removed again and false returned.
bool commitParcels(const std::string& parcelDirectory, ParcelWork& parcels);

// Removes the handed-over parcels of the table (those with a parcelName).
void removeParcels(const std::string& parcelDirectory,
                   const std::vector<OutboundAttachment>& attachments);

}  // namespace zv::gateway::outbound
