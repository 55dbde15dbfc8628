// The outbound phase: EXPORT.EXE run again and again, each exported cc:Mail
// message written as an SMF message into the gateway's IN\ queue.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/outbound/outbound_group.h"

namespace zv::gateway::outbound {

// Can end the program: a message that cannot be queued for MHS ends the run
// there, as at its end with work left undone, and an EXPORT.EXE that cannot
// be started ends it with 1.
void runOutboundPhase(control::RunContext& context);

// True when the file at the DOS path is there and not empty: EXPORT.DAT
// holding a message.
bool holdsExportedMessage(const std::string& exportPath);

// Composes the export kept in a finished journal entry again, for the group
// (the entry's record then names the new message). False when it could not
// be written (logged, work left undone; the entry stays) or a commit of the
// group failed.
bool redeliverJournalEntry(const control::RunContext& context, OutboundGroup& group,
                           const JournalEntry& entry, const DeliveryRecord& record);

}  // namespace zv::gateway::outbound
