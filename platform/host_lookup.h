// A DOS path resolved to its host path together with what the resolution
// learned about the last component, so the DOS file layer does not ask the
// host again what it was just told. Internal to platform/.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace zv::platform {

struct HostLookup {
    std::string host;
    // Exists: the last component was found (its lstat in `info` when
    // `haveInfo`); Missing: the directory holding it was read and holds no
    // such name under any case; Unknown: not looked at (a directory above
    // it is missing or unreadable, or the path is the NUL device).
    enum class Last { Unknown, Exists, Missing } last = Last::Unknown;
    bool haveInfo = false;
    struct stat info {};
};

// hostPath with what it learned about the last component. Without
// `describeLast` the caller asks only whether it exists, which a watched
// directory's names can answer without its lstat.
[[nodiscard]] std::optional<HostLookup> lookUpHostPath(const std::string& dosPath,
                                                       bool describeLast = true);

}  // namespace zv::platform
