// Whole-file reads through the DOS file layer, so sharing and the locks of
// queue files apply as to every other open.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "platform/dos_file.h"

namespace zv::common {

// The bytes of an open file from where it stands to its end, at most `limit`
// of them; none on a read error.
std::optional<std::string> readRest(platform::DosFile& file,
                                    std::size_t limit = std::numeric_limits<std::size_t>::max());

// The whole file; none when it cannot be opened (*error the DOS error of the
// open) or read (*error kDosReadFault).
std::optional<std::string> readWholeFile(const std::string& path,
                                         platform::Sharing sharing = platform::Sharing::DenyNone,
                                         int* error = nullptr);

}  // namespace zv::common
