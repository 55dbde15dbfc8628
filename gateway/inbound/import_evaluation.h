// After each import run: which recipients cc:Mail did not know (CCMAIL.UND,
// or every Send-to: recipient of a failed import that left no such file),
// the non-delivery report for them, and the delivery confirmation.
#pragma once

#include "gateway/addressing/address_translation.h"
#include "gateway/control/run_context.h"
#include "gateway/inbound/inbound_message.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {

enum class EvaluationOutcome { ImportAgain, Done };

// Removes the unknown recipients from the Send-to: list. Import again only
// while recipients remain and this evaluation removed at least one of them,
// so the passes always end.
EvaluationOutcome evaluateImport(const control::RunContext& context,
                                 addressing::TranslationContext& translation,
                                 InboundMessage& message, platform::DosFile& messageFile,
                                 int exitCode);

// True for a CCMAIL.UND line that reports an unknown recipient.
bool reportsUnknownRecipient(const std::string& line);
// The recipient a report line refers to: the line before it, behind its first
// word and the spaces after that.
std::string nameBehindFirstWord(const std::string& line);

}  // namespace zv::gateway::inbound
