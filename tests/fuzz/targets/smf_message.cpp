// An SMF message queued for the gateway in OUT\: the header read from the
// file as the inbound run reads it (every attachment's parcel name and any
// display name a plain file name), then every recipient translated into its
// cc:Mail form on the site's (empty) mapping table.
#include "common/date_forms.h"
#include "common/dos_file_name.h"
#include "gateway/addressing/address_translation.h"
#include "gateway/inbound/inbound_message.h"
#include "gateway/inbound/parcel_links.h"
#include "gateway/inbound/smf_reader.h"
#include "platform/dos_file.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(smf_message) {
    const fuzz::Site& site = fuzz::Site::get();
    site.write("MAIL/GATES/CCMAIL/OUT/MESSAGE", bytes);
    platform::DosFile file =
        platform::openFile(site.dos("MAIL/GATES/CCMAIL/OUT/MESSAGE"), platform::Access::Read);
    if (!file.isOpen()) {
        return;
    }
    gateway::inbound::InboundMessage message;
    message.fileName = "MESSAGE";
    if (gateway::inbound::readInboundMessage(file, message) ==
        gateway::inbound::ReadOutcome::Read) {
        // Parcel names and the display-name links made from display names
        // are file names in OPARCEL\: never anything that reaches outside it
        // or names a device (a display name such as "Con" makes no link).
        for (const auto& attachment : message.attachments) {
            const std::string link = gateway::inbound::parcelLinkName(attachment);
            if (!common::isPlainFileName(attachment.parcelName) ||
                (!link.empty() && !common::isPlainFileName(link))) {
                __builtin_trap();
            }
        }
        common::formatCcMailDate(message.date);
        gateway::addressing::TranslationSettings settings;
        settings.gatewayName = "MHSGATE";
        settings.postOfficeName = "ACCOUNTING";
        settings.longName = "CCMAIL";
        gateway::addressing::TranslationContext translation(
            settings, site.context().publicDirectory(), message.toList, message.copiesToList,
            message.sendToList);
        for (std::vector<std::string>* list :
             {&message.toList, &message.copiesToList, &message.sendToList}) {
            for (std::string& address : *list) {
                gateway::addressing::toCcMailAddress(translation, address);
            }
        }
        std::string from = message.from;
        gateway::addressing::toCcMailAddress(translation, from);
    }
    (void)file.close();  // only read: nothing to lose
    site.resetLog();
}
