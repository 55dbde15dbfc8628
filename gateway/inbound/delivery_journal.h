// The journal of an inbound message in progress: PUBLIC\<message>.JNL says
// which recipients were already reported unknown or delivered, which
// reports were written for it and whether it was returned to its sender, so
// that a message met again after a stopped run is neither delivered nor
// reported twice. Reports are first written whole into PUBLIC\ as
// "XXXXXXXX.RPT"; the journal names them before they are queued in IN\.
// Lines end with CR LF: "Unknown: N", "Delivered: N", "Report: F",
// "Confirmed", "Returned".
#pragma once

#include <optional>
#include <string>

#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"

namespace zv::gateway::inbound {

inline constexpr const char* kJournalExtension = ".JNL";
inline constexpr const char* kPendingReportExtension = ".RPT";

std::string journalPath(const control::RunContext& context, const std::string& messageName);

// The journal of the message; nullopt when there is none (or it cannot be read).
std::optional<DeliveryJournal> readDeliveryJournal(const control::RunContext& context,
                                                   const std::string& messageName);
DeliveryJournal parseDeliveryJournal(const std::string& text);
std::string formatDeliveryJournal(const DeliveryJournal& journal);

// Replaces the journal as a whole (work file, flush, rename over the old
// one); false (logged) when it cannot be written.
bool writeDeliveryJournal(const control::RunContext& context, const std::string& messageName,
                          const DeliveryJournal& journal);
void removeDeliveryJournal(const control::RunContext& context, const std::string& messageName);

// Queues every report of the journal that still waits in PUBLIC\; false when
// one of them has to wait (logged, and the run noted as leaving work undone).
bool queueJournalReports(const control::RunContext& context, const DeliveryJournal& journal);

}  // namespace zv::gateway::inbound
