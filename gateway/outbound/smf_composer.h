// The SMF message written into IN\ for one exported cc:Mail message, with
// its attachments copied into IPARCEL\. Everything is written under work
// names that MHS does not pick up and flushed; only then are the parcels,
// and after them the message, renamed to their final names (at once, or
// later by the caller, together with other messages). A message that cannot
// be written whole leaves nothing behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gateway/control/run_context.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/outbound_message.h"
#include "gateway/outbound/parcel_maker.h"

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

// A work file and the name it is handed over under (DOS paths).
struct PendingFile {
    std::string work;
    std::string target;
};

// A message written whole under work names, closed but neither flushed nor
// renamed: its files in hand-over order, the parcels before the message.
struct ComposedMessage {
    std::vector<PendingFile> files;
    std::string messageName;  // final bare name in IN\ .
    std::int64_t length = 0;  // of the message file
    std::int64_t bytes = 0;   // of the message and its parcels
};

// The same composition, with the detached files found by `locate`, that
// stops before the hand-over: the caller flushes and renames the files.
// On any outcome but Delivered nothing is left behind.
ComposeOutcome composeOutboundSmfAside(const control::RunContext& context, OutboundMessage& message,
                                       ExportLineReader& exportFile,
                                       const AddressConverter& convert,
                                       const DetachedFileLocator& locate,
                                       ComposedMessage& composed);

}  // namespace zv::gateway::outbound
