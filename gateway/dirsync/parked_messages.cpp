// Parking and releasing directory messages. The two counters live for the
// run only; names left by earlier runs are skipped, never overwritten.
#include "gateway/dirsync/parked_messages.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "gateway/control/activity_log.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {
namespace {

std::uint32_t parkingCounter = 0;
std::uint32_t releasingCounter = 0;

std::string queueDirectory(const control::RunContext& context) {
    return context.outDirectory();
}

// The next name of the counter that no file in the directory has yet; none
// when every one of the 2^32 names is taken.
std::optional<std::string> nextFreeName(std::uint32_t& counter, const std::string& directory,
                                        const char* extension) {
    const std::uint32_t start = counter;
    for (;;) {
        ++counter;
        if (counter == start) {
            return std::nullopt;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%08lX%s", static_cast<unsigned long>(counter), extension);
        if (!platform::pathExists(directory + name)) {
            return std::string(name);
        }
    }
}

}  // namespace

void parkDirectoryMessage(const control::RunContext& context, const std::string& fileName) {
    control::logMessage("Queueing Dir Sync Message for Later Processing.\n");
    const std::string directory = queueDirectory(context);
    auto name = nextFreeName(parkingCounter, directory, ".DIR");
    if (!name || !platform::renameFile(directory + fileName, directory + *name)) {
        control::logPrintf("Error renaming %s%s: it stays queued\n", directory.c_str(),
                           fileName.c_str());
    }
}

void releaseParkedMessages(const control::RunContext& context) {
    const std::string directory = queueDirectory(context);
    platform::FileSearch search;
    if (!search.first(directory + "*.DIR")) {
        return;
    }
    control::logMessage("Retrieving Previously Queued Dir Sync Messages.\n");
    do {
        const std::string& parked = search.entry().name;
        auto name = nextFreeName(releasingCounter, directory, "");
        if (!name || !platform::renameFile(directory + parked, directory + *name)) {
            control::logPrintf("Error renaming %s%s: it stays parked\n", directory.c_str(),
                               parked.c_str());
        }
    } while (search.next());
}

void resetParkingCounters() {
    parkingCounter = 0;
    releasingCounter = 0;
}

}  // namespace zv::gateway::dirsync
