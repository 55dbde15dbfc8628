// The file copy of both programs: 4096-byte blocks, then the source's
// last-write date and time and its permission bits (the executable bits above
// all) are given to the target. A copy that fails part-way, or whose date or
// bits cannot be given, reports the DOS error and leaves no target behind; a
// file copied onto itself (under another name for the same host file) is
// left as it is.
#include "common/copy_file.h"

#include <optional>

#include "platform/dos_file.h"
#include "platform/drives.h"

namespace zv::common {

namespace {
constexpr std::size_t kCopyBlock = 4096;
}

platform::DosResult copyFile(const std::string& source, const std::string& target) {
    std::optional<std::string> sourceHost = platform::hostPath(source);
    if (sourceHost && sourceHost == platform::hostPath(target) && platform::fileExists(source)) {
        return {};  // creating the target would empty the source
    }
    int error = platform::kDosOk;
    platform::DosFile from =
        platform::openFile(source, platform::Access::Read, platform::Sharing::DenyNone, &error);
    if (!from.isOpen()) {
        return platform::DosResult::failed(error != platform::kDosOk ? error
                                                                     : platform::kDosFileNotFound);
    }
    platform::DosFile to = platform::createFile(target, platform::Sharing::DenyNone,
                                                platform::Visibility::Normal, &error);
    if (!to.isOpen()) {
        return platform::DosResult::failed(error);
    }
    auto fail = [&](int code) {
        (void)to.close();                    // the copy is given up
        (void)platform::removeFile(target);  // after a failure: best effort
        return platform::DosResult::failed(code);
    };
    char block[kCopyBlock];
    for (;;) {
        long count = from.read(block, sizeof block);
        if (count < 0) {
            return fail(platform::kDosReadFault);
        }
        if (count == 0) {
            break;
        }
        if (!to.write(block, static_cast<std::size_t>(count))) {
            return fail(platform::kDosWriteFault);
        }
    }
    if (!to.close()) {
        return fail(platform::kDosWriteFault);
    }
    (void)from.close();  // only read: nothing to lose
    const std::optional<platform::FileStamp> stamp = platform::fileStamp(source);
    if ((stamp && !platform::setFileStamp(target, *stamp)) ||
        !platform::copyPermissions(source, target)) {
        return fail(platform::kDosAccessDenied);
    }
    return {};
}

}  // namespace zv::common
