// The SMF message written into IN\ for one exported cc:Mail message, with
// its attachments copied into IPARCEL\. Everything is written under work
// names that MHS does not pick up and flushed; only then are the parcels,
// and after them the message, renamed to their final names. A message that
// cannot be written whole leaves nothing behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gateway/control/run_context.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/outbound_message.h"

namespace zv::gateway::outbound {

// cc:Mail address -> MHS address, with the message's recipient lists.
using AddressConverter = std::function<std::string(const std::string&)>;

// Told the final name and length of the message file (its parcels are in the
// attachment table) once every file is written whole, just before they are
// handed over.
using BeforeHandOver = std::function<void(const std::string& messageName, std::int64_t length,
                                          const OutboundMessage& message)>;

enum class ComposeOutcome {
    Delivered,     // message file and parcels complete, flushed and in place
    CreateFailed,  // IN\ or IPARCEL\ took no new file (logged); nothing left behind
    WriteFailed,   // a write, flush, read or rename failed (logged); nothing left behind
};

// Writes the message and its parcels and updates the attachment table:
// entries that could not be used are removed, the others get parcelName.
ComposeOutcome composeOutboundSmf(const control::RunContext& context, OutboundMessage& message,
                                  ExportLineReader& exportFile, const AddressConverter& convert,
                                  const BeforeHandOver& beforeHandOver = {});

}  // namespace zv::gateway::outbound
