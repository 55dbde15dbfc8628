// Whether another process holds a lock on a file, asked without taking one:
// a reader that must never stand in a writer's way (a queue listing) uses it
// instead of trying a lock of its own.
#pragma once

#include <string>

namespace zv::platform {

// True when a process other than this one holds a whole-file (flock) or
// region lock on the file the DOS path names. Read from the host's lock
// table (/proc/locks); false when the file or the table cannot be read.
bool isLockedByAnotherProcess(const std::string& path);

}  // namespace zv::platform
