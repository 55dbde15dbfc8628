// The two reports to the MHS sender of an inbound message, each an SMF
// message from "-MaiSer-" at the gateway's SMF-71 long name, put into the
// gateway's IN\ queue: the non-delivery report (the recipients cc:Mail did
// not know, then the original body) and the delivery confirmation.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

// Both write the whole file or nothing: a file that cannot be written whole
// is removed, and either failure is logged. True when the report is queued.
bool writeNonDeliveryReport(const control::RunContext& context, const InboundMessage& message,
                            platform::DosFile& messageFile);
bool writeDeliveryConfirmation(const control::RunContext& context, const InboundMessage& message);

}  // namespace zv::gateway::inbound
