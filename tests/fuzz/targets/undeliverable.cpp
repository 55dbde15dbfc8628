// CCMAIL.UND after an import run: the input is the file IMPORT.EXE left in
// PUBLIC\, evaluated for a queued message with three Send-to: recipients
// (the report for the unknown ones goes to IN\).
#include "gateway/addressing/address_translation.h"
#include "gateway/inbound/import_evaluation.h"
#include "gateway/inbound/inbound_message.h"
#include "gateway/inbound/smf_reader.h"
#include "platform/dos_file.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

namespace {

const char kQueued[] =
    "\x03\nFrom: jsmith@SALES (John Smith)\nTo: MAIL@CCMAIL {Brown, Bob}\n"
    "Send-to: MAIL@CCMAIL {Brown, Bob}, MAIL@CCMAIL {Jones, Ann},\n MAIL@CCMAIL {Nobody}\n"
    "Subject: Hello\nMCB-options: NYYNNY\n\nThe text.\n";

}  // namespace

ZV_FUZZ_TARGET(undeliverable) {
    const fuzz::Site& site = fuzz::Site::get();
    site.write("MAIL/GATES/CCMAIL/OUT/MESSAGE", kQueued);
    site.write(site.gatewayPublic() + "CCMAIL.UND", bytes);
    platform::DosFile file =
        platform::openFile(site.dos("MAIL/GATES/CCMAIL/OUT/MESSAGE"), platform::Access::Read);
    gateway::inbound::InboundMessage message;
    message.fileName = "MESSAGE";
    if (file.isOpen() && gateway::inbound::readInboundMessage(file, message) ==
                             gateway::inbound::ReadOutcome::Read) {
        gateway::addressing::TranslationSettings settings;
        settings.gatewayName = "MHSGATE";
        settings.postOfficeName = "ACCOUNTING";
        settings.longName = "CCMAIL";
        gateway::addressing::TranslationContext translation(
            settings, site.context().publicDirectory(), message.toList, message.copiesToList,
            message.sendToList);
        gateway::inbound::evaluateImport(site.context(), translation, message, file, 0);
    }
    (void)file.close();  // only read: nothing to lose
    site.remove(site.gatewayPublic() + "CCMAIL.UND");
    site.empty("MAIL/GATES/CCMAIL/IN");
    site.empty("MAIL/GATES/CCMAIL/IPARCEL");
    site.resetLog();
}
