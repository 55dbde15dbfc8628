// The journal of an inbound message in progress: PUBLIC\<message>.JNL says
// which recipients were already reported unknown or delivered, which
// reports were written for it and whether it was returned to its sender, so
// that a message met again after a stopped run is neither delivered nor
// reported twice. Reports are first written whole into PUBLIC\ as
// "XXXXXXXX.RPT"; the journal names them before they are queued in IN\.
// Lines end with CR LF: "Message: <size> <seconds> <nanoseconds>" (the
// queued file it belongs to, so a later message under a reused name does not
// inherit it), "Unknown: N", "Delivered: N", "Report: F <inode> <size>
// <seconds> <nanoseconds>" (the report file as written, so a later report
// that takes the name once F is queued is not taken for it), "Confirmed",
// "Returned".
//
// Where a stop can still cause a duplicate: (1) where PUBLIC\ and IN\ are
// on different drives, between the rename that queues the copy of a report
// in IN\ and the removal of the report in PUBLIC\ (one unlink): the next run
// queues that report again (on one drive the report is moved); (2) between the end of an
// IMPORT.EXE run that delivered and the journal write after it: the next run
// imports those recipients again (the post office may recognise the repeat).
// No window loses a report: a report counts as sent only once it is whole in
// PUBLIC\ and named by the journal, and an unknown recipient whose report
// was not yet safe is named again by the next import.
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

// The journal read for the message now queued under the name: a journal
// left by an earlier message of that name has its waiting reports queued
// and is then dropped (an empty journal is returned).
DeliveryJournal journalOfQueuedMessage(const control::RunContext& context,
                                       const std::string& messageName);

// Replaces the journal as a whole (work file, flush, rename over the old
// one); false (logged) when it cannot be written.
bool writeDeliveryJournal(const control::RunContext& context, const std::string& messageName,
                          const DeliveryJournal& journal);
void removeDeliveryJournal(const control::RunContext& context, const std::string& messageName);

// The stamp a journal keeps of the report file in PUBLIC\ (empty when it is not there).
std::string reportStampOf(const control::RunContext& context, const std::string& name);
// True when the journal's report still waits in PUBLIC\: its file is there
// with the stamp the journal took (a file of that name without it is a later
// report's).
bool reportWaits(const control::RunContext& context, const JournalReport& report);

// Queues every report of the journal that still waits in PUBLIC\; false when
// one of them has to wait (logged, and the run noted as leaving work undone).
bool queueJournalReports(const control::RunContext& context, const DeliveryJournal& journal);

}  // namespace zv::gateway::inbound
