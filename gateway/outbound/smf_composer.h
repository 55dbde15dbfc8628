// The SMF message written into IN\ for one exported cc:Mail message, with
// its attachments copied into IPARCEL\. The file is created under a unique
// name, held exclusively while written and flushed before it counts as
// delivered; one that cannot be written whole is removed with its parcels.
#pragma once

#include <functional>
#include <string>

#include "gateway/control/run_context.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/outbound_message.h"

namespace zv::gateway::outbound {

// cc:Mail address -> MHS address, with the message's recipient lists.
using AddressConverter = std::function<std::string(const std::string&)>;

enum class ComposeOutcome {
    Delivered,     // message file and parcels complete and flushed
    CreateFailed,  // no message file could be created in IN\ (logged)
    WriteFailed,   // a write, flush or read failed; the message file and parcels are removed
};

// Writes the message and its parcels and updates the attachment table:
// entries that could not be used are removed, the others get parcelName.
ComposeOutcome composeOutboundSmf(const control::RunContext& context, OutboundMessage& message,
                                  ExportLineReader& exportFile, const AddressConverter& convert);

}  // namespace zv::gateway::outbound
