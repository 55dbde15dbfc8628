// Files handed to MHS by directory synchronisation: a message in IN\ or a
// parcel in IPARCEL\, created under a unique name, held exclusively while it
// is written and flushed before it counts as made.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv::gateway::dirsync {

// Writes the bytes into a new uniquely named file of the directory (DOS path
// with trailing backslash); its bare name, or nothing (no file left behind)
// when it could not be created or written whole.
std::optional<std::string> writeQueueFile(const std::string& directory, std::string_view content);

// The whole content of a file; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// Copies `source` over `target` (written beside it and renamed, so a reader
// never sees half a file), keeping the source's date and time stamp.
bool replaceWithCopy(const std::string& source, const std::string& target);

}  // namespace zv::gateway::dirsync
