// The reports to the MHS sender of an inbound message, each an SMF message
// from "-MaiSer-" at the gateway's SMF-71 long name, for the IN\ queue of
// the gateway: the non-delivery report (the recipients cc:Mail did not know, then
// the original body), the same report for a message returned to its sender
// for another reason, and the delivery confirmation. Each is first written
// whole into PUBLIC\ as "XXXXXXXX.RPT" (the message's journal names it), and
// then queued in IN\ through a queue file, so IN\ never holds half a report
// and a report that IN\ cannot take waits in PUBLIC\ for the next run.
#pragma once

#include <string>

#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

// The writers give the bare name of the report in PUBLIC\, or an empty
// string when it could not be written whole (logged, nothing left behind).
// The non-delivery report lists message.undeliverableList.
std::string writeNonDeliveryReport(const control::RunContext& context,
                                   const InboundMessage& message, platform::DosFile& messageFile);
// The same report with another reason: `why` is its text line(s) that say
// why the message went back, CR LF ended; message.undeliverableList holds
// the recipients it did not reach (may be empty).
std::string writeReturnReport(const control::RunContext& context, const InboundMessage& message,
                              platform::DosFile& messageFile, const std::string& why);
std::string writeDeliveryConfirmation(const control::RunContext& context,
                                      const InboundMessage& message);

// Copies the report waiting in PUBLIC\ into a new queue file in IN\ and then
// removes it from PUBLIC\. False (logged) when IN\ cannot take it: it waits.
// A stop between the queue file's rename and the removal queues the report
// a second time at the next run: that removal is the only such window.
bool queuePendingReport(const control::RunContext& context, const std::string& name);

}  // namespace zv::gateway::inbound
