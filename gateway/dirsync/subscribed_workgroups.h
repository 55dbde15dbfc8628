// The subscribed workgroups ZVCCMAIL.WG in the gateway's PUBLIC directory:
// one MHS workgroup name a line, empty lines skipped. An empty or missing
// list accepts every workgroup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zv::gateway::dirsync {

inline constexpr const char* kSubscribedWorkgroupsFile = "ZVCCMAIL.WG";
inline constexpr std::size_t kMaxSubscribedWorkgroups = 1000;

// The first 1000 names of the file; later lines are ignored.
std::vector<std::string> readSubscribedWorkgroups(const std::string& publicDirectory);
// True for an empty list, or when the list holds the workgroup (case ignored).
bool isSubscribedWorkgroup(const std::vector<std::string>& list, std::string_view workgroup);

}  // namespace zv::gateway::dirsync
