// Delivering one ordinary inbound message to cc:Mail: the import file
// INPUT.DAT in the gateway's PUBLIC directory (MESSAGE.TXT beside it for a
// body of 64 KB or more), the IMPORT.EXE run, and the evaluation of its
// result, repeated for the recipients that remain.
#pragma once

#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

enum class ImportOutcome {
    Handled,      // delivered and reported: the message can be removed
    Keep,         // stays queued for the next run
    KeepAndStop,  // stays queued, and so does the rest of the queue: the post
                  // office refused the login or is down
};

// The queued file is only read, never changed. A utility that cannot be
// started ends the gateway (exit code 1) after the parcels' second names are
// removed again.
ImportOutcome importInboundMessage(control::RunContext& context, InboundMessage& message,
                                   platform::DosFile& messageFile);

}  // namespace zv::gateway::inbound
