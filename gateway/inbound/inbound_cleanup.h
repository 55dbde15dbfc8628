// The inbound side's clean-up at the start of a run, after a run that
// stopped part way: work files of the import removed, reports that wait in
// PUBLIC\ queued, journals of messages that are gone removed, and in
// OPARCEL\ the second names (display-name links) a stopped import left
// removed, never a parcel that a queued message names.
#pragma once

#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"

namespace zv::gateway::inbound {

void cleanUpInboundWork(control::RunContext& context);

// A handled message with parcels leaves OUT\ in two steps: its file is
// renamed to NAME.DON (no longer queued for anyone), its parcels are removed,
// and the .DON file goes last; a run that stops in between leaves the .DON
// file, and the next start removes the parcels it names. One without parcels
// is removed at once. Its journal goes once the file is out of the queue.
// False (logged, the run noted as leaving work undone) when the file cannot
// be taken out of the queue: the message, its journal and its parcels then
// all stay.
inline constexpr const char* kRetiredExtension = ".DON";
bool retireHandledMessage(control::RunContext& context, const InboundMessage& message);

}  // namespace zv::gateway::inbound
