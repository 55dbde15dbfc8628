// The address lists of an SMF header (To:, Copies-to:, Send-to:): commas
// separate addresses except inside a (comment) or a {braced group}, and the
// list goes on over continuation lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zv::gateway::inbound {

// Fills the list from the first line of the field and its continuation lines;
// an empty list when there is no such field. Each address keeps its first 255
// characters; the list keeps the first 1000 addresses, and the number of the
// addresses left out beyond that is returned.
std::size_t splitAddressList(const std::vector<std::string>& lines, std::string_view field,
                             std::vector<std::string>& list);

}  // namespace zv::gateway::inbound
