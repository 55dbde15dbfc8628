// After each import run: which recipients cc:Mail did not know (only
// CCMAIL.UND says so), the non-delivery report for them, the delivery
// confirmation, and the message's journal brought up to date before any
// report is queued.
#pragma once

#include <string>
#include <vector>

#include "gateway/addressing/address_translation.h"
#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

enum class EvaluationOutcome {
    ImportAgain,  // recipients remain and this evaluation removed some
    Done,         // every recipient delivered or reported
    Failed,       // the import failed: the recipients that remain were not delivered
    NotSafe,      // a report or the journal could not be written: the message
                  // stays queued and is evaluated afresh at its next import
};

// Removes the unknown recipients from the Send-to: list. A non-zero exit code
// without CCMAIL.UND is a failure of the utility, not a verdict on the
// recipients: nobody is reported. Exit code 0 with CCMAIL.UND is how the
// utility answers when it delivered to the recipients it knows and names the
// others: those it does not name count as delivered. With a non-zero code
// the named ones are still unknown, the others not delivered. Import again
// only while recipients remain and this evaluation removed at least one of
// them, so the passes end.
EvaluationOutcome evaluateImport(const control::RunContext& context,
                                 addressing::TranslationContext& translation,
                                 InboundMessage& message, platform::DosFile& messageFile,
                                 int exitCode);

// Records the new reports and the journal's other news, then queues the
// reports; false when the journal cannot be written (the reports are then
// removed again). A report that IN\ cannot take waits (message.reportKept).
bool recordAndQueueReports(const control::RunContext& context, InboundMessage& message,
                           const std::vector<std::string>& reports);

// True for a CCMAIL.UND line that reports an unknown recipient.
bool reportsUnknownRecipient(const std::string& line);
// The recipient a report line refers to: the line before it, behind its first
// word and the spaces after that.
std::string nameBehindFirstWord(const std::string& line);

}  // namespace zv::gateway::inbound
