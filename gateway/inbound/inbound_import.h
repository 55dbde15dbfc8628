// Delivering one ordinary inbound message to cc:Mail: the import file
// INPUT.DAT in the gateway's PUBLIC directory (MESSAGE.TXT beside it for a
// body of 64 KB or more), the IMPORT.EXE run, and the evaluation of its
// result, repeated for the recipients that remain. Recipients that the
// message's journal records as delivered or reported in an earlier run are
// left out.
#pragma once

#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

enum class ImportOutcome {
    Handled,      // delivered and reported, or returned to its sender: the
                  // message can be removed
    Keep,         // stays queued for the next run
    KeepAndStop,  // stays queued, and so does the rest of the queue: the post
                  // office refused the login or is down
    SetAside,     // no recipient and no sender: kept under another name,
                  // out of the queue, for the administrator
};

// The queued file is only read, never changed. A utility that cannot be
// started ends the gateway (exit code 1) after the parcels' second names are
// removed again. An import that fails (any code but 0 without CCMAIL.UND, a
// utility killed or crashed, a full post office) keeps the message queued
// until its queued file is older than cc:Mail-Import-Lifetime-Days; then it
// is returned to its sender with a report that says so.
ImportOutcome importInboundMessage(control::RunContext& context, InboundMessage& message,
                                   platform::DosFile& messageFile);

// Returns a message whose header is larger than the reader takes to its
// sender (a message without sender is set aside).
ImportOutcome returnOversizedMessage(control::RunContext& context, InboundMessage& message,
                                     platform::DosFile& messageFile);

// The work names under which INPUT.DAT and MESSAGE.TXT are written before
// they are renamed into place; a stopped run may leave them behind.
inline constexpr const char* kImportWorkFile = "INPUT.$$$";
inline constexpr const char* kLargeBodyWorkFile = "MESSAGE.$$$";

}  // namespace zv::gateway::inbound
