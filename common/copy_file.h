// The file copy of both programs: 4096-byte blocks, the source's last-write
// date and time and permission bits (the executable bits above all) kept.
#pragma once

#include <string>

namespace zv::common {

// 0, or the failing DOS error code.
int copyFile(const std::string& source, const std::string& target);

}  // namespace zv::common
