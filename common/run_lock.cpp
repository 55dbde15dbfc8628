// The gateway's run lock on its PUBLIC directory.
#include "common/run_lock.h"

namespace zv::common {

// The lock lasts only while handle_ is open, so this object must outlive the work it guards. The
// error code is also stored for HeldElsewhere, but not for Taken.
RunLockOutcome GatewayRunLock::take(const std::string& publicDirectory, int* error) {
    int code = platform::kDosOk;
    handle_ = platform::lockDirectory(publicDirectory, &code);
    if (handle_.isOpen()) {
        return RunLockOutcome::Taken;
    }
    if (error != nullptr) {
        *error = code;
    }
    return code == platform::kDosSharingViolation ? RunLockOutcome::HeldElsewhere
                                                  : RunLockOutcome::Failed;
}

}  // namespace zv::common
