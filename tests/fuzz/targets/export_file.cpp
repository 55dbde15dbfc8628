// EXPORT.DAT as the outbound run reads it: the header lines, the text
// start, the "File item:" lines, the dates converted to the SMF form and the
// addresses translated into their MHS form.
#include "common/dos_file_name.h"
#include "gateway/addressing/address_translation.h"
#include "gateway/outbound/export_date.h"
#include "gateway/outbound/export_line_reader.h"
#include "gateway/outbound/export_reader.h"
#include "gateway/outbound/outbound_message.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(export_file) {
    const fuzz::Site& site = fuzz::Site::get();
    site.write("MAIL/GATES/CCMAIL/PUBLIC/EXPORT.DAT", bytes);
    platform::DosFile file =
        platform::openFile(site.dos("MAIL/GATES/CCMAIL/PUBLIC/EXPORT.DAT"), platform::Access::Read);
    if (!file.isOpen()) {
        return;
    }
    gateway::outbound::ExportLineReader reader(file);
    gateway::outbound::OutboundMessage message;
    gateway::outbound::readExportHeader(reader, message);
    gateway::outbound::collectFileItems(reader, message);
    platform::DateTime today;
    today.year = 1996;
    today.month = 3;
    today.day = 15;
    gateway::outbound::convertExportDate(message.dateText, today);
    // Detached files are opened in PUBLIC\ and removed from it: only plain names.
    for (const auto& attachment : message.attachments) {
        if (!common::isPlainFileName(attachment.fileName)) {
            __builtin_trap();
        }
        gateway::outbound::convertExportDate(attachment.dateText, today);
    }
    for (const auto& surplus : message.surplusFiles) {
        if (!common::isPlainFileName(surplus)) {
            __builtin_trap();
        }
    }
    gateway::addressing::TranslationSettings settings;
    settings.gatewayName = "MHSGATE";
    settings.postOfficeName = "ACCOUNTING";
    settings.longName = "CCMAIL";
    gateway::addressing::TranslationContext translation(settings, site.context().publicDirectory(),
                                                        message.toList, message.copiesToList,
                                                        message.sendToList);
    gateway::addressing::toMhsAddress(translation, message.sender);
    for (const auto& address : message.sendToList) {
        gateway::addressing::toMhsAddress(translation, address);
    }
    if (reader.seek(message.bodyStart)) {
        std::string line;
        while (reader.readLine(line)) {
        }
    }
    (void)file.close();  // only read: nothing to lose
    site.resetLog();
}
