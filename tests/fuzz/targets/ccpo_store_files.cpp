// The post office stand-in's own files: the post office data CLANDATA and a
// stored message. What parses is written back and parsed again: the second
// writing must give the same bytes as the first, or the stand-in would
// change its files by rewriting them.
#include "sim/ccpo/message_record.h"
#include "sim/ccpo/post_office_data.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(ccpo_store_files) {
    std::string error;
    if (auto data = sim::parsePostOffice(bytes, &error)) {
        const std::string once = sim::serializePostOffice(*data);
        auto again = sim::parsePostOffice(once, &error);
        if (!again || sim::serializePostOffice(*again) != once) {
            __builtin_trap();
        }
        for (const std::string& user : data->users) {
            sim::findUser(*data, user);
            sim::userNameProblem(user);
        }
        for (const sim::GatewayAccount& gateway : data->gateways) {
            sim::findGateway(*data, gateway.name);
            sim::accountNameProblem(gateway.name);
        }
    }
    if (auto message = sim::parseMessage(bytes, &error)) {
        const std::string once = sim::serializeMessage(*message);
        auto again = sim::parseMessage(once, &error);
        if (!again || sim::serializeMessage(*again) != once) {
            __builtin_trap();
        }
    }
}
