// Resolution of addresses against the post office's users, gateways and
// remote directory entries.
#include "sim/ccpo/address_resolver.h"

#include "platform/ascii_case.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// A user is looked up before a remote entry, so a name present as both leads to the local mailbox.
std::optional<Route> byName(const PostOfficeData& data, std::string_view name) {
    if (const std::string* user = findUser(data, name)) {
        return Route{RouteKind::User, *user, ""};
    }
    if (const RemoteEntry* remote = findRemote(data, name)) {
        return Route{RouteKind::Gateway, remote->gateway, remote->address};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Route> resolveAddress(const PostOfficeData& data, std::string_view rawAddress) {
    const std::string_view address = trimSpaces(rawAddress);
    if (address.empty()) {
        return std::nullopt;
    }
    // The whole address is tried first, so a name that itself contains " at " is found before any
    // split.
    if (auto route = byName(data, address)) {
        return route;
    }
    const std::size_t at = findLastAt(address);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = trimSpaces(address.substr(0, at));
    // The separator is four characters long: in "Jones, Ann at PO" it is found at 10, so the name
    // is characters 0 to 9 and the place starts at 14.
    const std::string_view place = trimSpaces(address.substr(at + 4));
    if (name.empty()) {
        return std::nullopt;
    }
    if (platform::equalsIgnoreCaseAscii(place, data.name)) {
        return byName(data, name);
    }
    if (const GatewayAccount* gateway = findGateway(data, place)) {
        const RemoteEntry* remote = findRemote(data, name);
        // The entry's own address is used only when the entry belongs to the gateway named;
        // otherwise the name goes to that gateway as typed.
        if (remote != nullptr && platform::equalsIgnoreCaseAscii(remote->gateway, gateway->name)) {
            return Route{RouteKind::Gateway, gateway->name, remote->address};
        }
        return Route{RouteKind::Gateway, gateway->name, std::string(name)};
    }
    return std::nullopt;
}

}  // namespace zv::sim
