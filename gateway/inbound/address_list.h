// The address lists of an SMF header (To:, Copies-to:, Send-to:): commas
// separate addresses except inside a (comment) or a {braced group}, and the
// list goes on over continuation lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv::gateway::inbound {

// Fills the list from the first line of the field and its continuation lines;
// an empty list when there is no such field. Each address keeps its first 255
// characters; every address of the field is kept (the header's size is
// bounded by the reader), so no recipient is left out.
void splitAddressList(const std::vector<std::string>& lines, std::string_view field,
                      std::vector<std::string>& list);

}  // namespace zv::gateway::inbound
