// Reading the subscribed-workgroup list with the reader of all text tables.
#include "gateway/dirsync/subscribed_workgroups.h"

#include "common/line_reader.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {

// Loads the workgroup names into a vector and tests single names against it. A file that cannot be
// opened yields an empty list, which the test takes as no restriction.
std::vector<std::string> readSubscribedWorkgroups(const control::RunContext& context) {
    std::vector<std::string> list;
    platform::DosFile file =
        platform::openFile(context.publicDirectory() + kSubscribedWorkgroupsFile,
                           platform::Access::Read, platform::Sharing::DenyNone);
    if (!file.isOpen()) {
        return list;
    }
    common::LineReader reader(file);
    std::string line;
    // The size is tested before the read, so nothing more is read once the list is full; empty
    // lines do not count toward the limit.
    while (list.size() < kMaxSubscribedWorkgroups && reader.readLine(line)) {
        if (!line.empty()) {
            list.push_back(line);
        }
    }
    return list;
}

bool isSubscribedWorkgroup(const std::vector<std::string>& list, std::string_view workgroup) {
    if (list.empty()) {
        return true;
    }
    for (const std::string& name : list) {
        if (platform::equalsIgnoreCaseAscii(name, workgroup)) {
            return true;
        }
    }
    return false;
}

}  // namespace zv::gateway::dirsync
