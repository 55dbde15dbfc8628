// Whole-file reading and replacing for directory synchronisation. The files
// it hands to MHS (a message in IN\, a parcel in IPARCEL\) are written with
// common::writeQueueFile: under a work name, flushed, renamed into place.
#pragma once

#include <optional>
#include <string>

namespace zv::gateway::dirsync {

// The whole content of a file; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// Copies `source` over `target` (written beside it and renamed, so a reader
// never sees half a file), keeping the source's date and time stamp.
bool replaceWithCopy(const std::string& source, const std::string& target);

}  // namespace zv::gateway::dirsync
