// Whole-file replacing for directory synchronisation. The files
// it hands to MHS (a message in IN\, a parcel in IPARCEL\) are written with
// common::writeQueueFile: under a work name, flushed, renamed into place.
#pragma once

#include <string>

namespace zv::gateway::dirsync {

// Copies `source` over `target` (written beside it and renamed, so a reader
// never sees half a file), keeping the source's date and time stamp.
bool replaceWithCopy(const std::string& source, const std::string& target);

}  // namespace zv::gateway::dirsync
