// One run at a time per gateway: an exclusive lock on the gateway's PUBLIC
// directory itself, held while the gateway runs and while the configuration
// program proves the post office accounts (both use INPUT.DAT, CCMAIL.UND and
// EXPORT.DAT there). No lock file is made, so nothing is left behind and a
// read-only directory can still be locked; the kernel releases the lock when
// the process dies.
#pragma once

#include <string>

#include "platform/dos_file.h"

namespace zv::common {

enum class RunLockOutcome { Taken, HeldElsewhere, Failed };

class GatewayRunLock {
  public:
    // publicDirectory: DOS path with trailing backslash. Failed sets *error
    // to the DOS error (the directory could not be opened).
    RunLockOutcome take(const std::string& publicDirectory, int* error = nullptr);
    // A lock on a directory writes nothing: closing it ends the lock.
    void release() { (void)handle_.close(); }
    bool held() const { return handle_.isOpen(); }

  private:
    platform::DosFile handle_;
};

}  // namespace zv::common
