// Case-insensitive look-up of a name in one host directory.
#include "platform/host_name_match.h"

#include <dirent.h>

#include "platform/ascii_case.h"

namespace zv::platform {

std::optional<std::string> firstEntryIgnoringCase(
    const std::string& directory, const std::string& name,
    const std::function<bool(const std::string&)>& accept, bool* opened) {
    DIR* listing = ::opendir(directory.c_str());
    if (opened != nullptr) {
        *opened = listing != nullptr;
    }
    if (listing == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (dirent* entry = ::readdir(listing)) {
        std::string candidate = entry->d_name;
        if (equalsIgnoreCaseAscii(candidate, name) && (!best || candidate < *best) &&
            (!accept || accept(candidate))) {
            best = candidate;
        }
    }
    ::closedir(listing);
    return best;
}

}  // namespace zv::platform
