// The file copy of both programs: 4096-byte blocks, the source's last-write
// date and time and permission bits (the executable bits above all) kept.
#pragma once

#include <string>

#include "platform/dos_file.h"

namespace zv::common {

// Done, or the failing DOS error; a target whose date or permission bits
// could not be set is a failed copy too.
platform::DosResult copyFile(const std::string& source, const std::string& target);

}  // namespace zv::common
