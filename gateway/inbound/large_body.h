// A body of 64 KB or more travels to cc:Mail as the file item MESSAGE.TXT;
// the text item, and the reports that quote the body, carry this notice.
#pragma once

#include <cstdint>

namespace zv::gateway::inbound {

constexpr std::int64_t kLargeBodySize = 65536;
inline constexpr const char* kLargeBodyFile = "MESSAGE.TXT";
inline constexpr const char* kLargeBodyNotice =
    "Message larger than 64KB converted to file attachment:  MESSAGE.TXT\r\n";

}  // namespace zv::gateway::inbound
