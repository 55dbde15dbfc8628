// The date texts read from outside: SMF dates of inbound messages and
// attachments, cc:Mail dates of exported messages, and the post office
// stand-in's own import and store dates.
#include "common/date_forms.h"
#include "gateway/outbound/export_date.h"
#include "platform/clock.h"
#include "sim/ccpo/mail_date.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(dates) {
    const platform::DateTime smf = common::parseSmfDate(bytes);
    if (common::isPlausibleDate(smf)) {
        common::formatCcMailDate(smf);
    }
    platform::DateTime today;
    today.year = 1996;
    today.month = 3;
    today.day = 15;
    gateway::outbound::convertExportDate(std::string(bytes), today);
    if (auto when = sim::parseCcMailDate(bytes)) {
        sim::formatCcMailDate(*when);
        sim::minutesSinceEpoch(*when);
    }
    if (auto when = sim::parseStoreDate(bytes)) {
        sim::formatStoreDate(*when);
        sim::minutesSinceEpoch(*when);
    }
}
