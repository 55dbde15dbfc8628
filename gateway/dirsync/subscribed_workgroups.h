// The subscribed MHS workgroups, PUBLIC\ZVCCMAIL.WG: one name per line, empty
// lines skipped, at most 1000 names (further lines are ignored). An empty or
// missing list accepts every workgroup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/site_names.h"
#include "gateway/control/run_context.h"

namespace zv::gateway::dirsync {

inline constexpr const char* kSubscribedWorkgroupsFile = common::kWorkgroupFile;
inline constexpr std::size_t kMaxSubscribedWorkgroups = 1000;

std::vector<std::string> readSubscribedWorkgroups(const control::RunContext& context);

// True when the list is empty or names the workgroup (case ignored).
bool isSubscribedWorkgroup(const std::vector<std::string>& list, std::string_view workgroup);

}  // namespace zv::gateway::dirsync
