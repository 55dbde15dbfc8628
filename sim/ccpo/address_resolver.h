// Where an address written by a sender leads in this post office: a user's
// mailbox ("Jones, Ann", or "Jones, Ann at PO" with the post office's own
// name), a gateway's queue ("ADDRESS at GATEWAY", or the name of a remote
// directory entry), or nowhere (unknown). The last " at " separates the name
// from the post office or gateway; names are compared without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/ccpo/message_record.h"
#include "sim/ccpo/post_office_data.h"

namespace zv::sim {

struct Route {
    RouteKind kind = RouteKind::None;
    std::string target;          // the user's or the gateway's name as the post office spells it
    std::string gatewayAddress;  // for a gateway: the address on its side
};

std::optional<Route> resolveAddress(const PostOfficeData& data, std::string_view address);

}  // namespace zv::sim
