// Whole-file writes for mhsim (reads are common/whole_file.h), through the
// DOS file layer, so sharing and the exclusive lock of queue files work as
// for the gateway.
// Files that other programs read are written aside and renamed into place.
#pragma once

#include <optional>
#include <string>

#include "platform/dos_file.h"

namespace zv::sim {

// Writes everything to an open file and flushes it to the disk
// (kDosWriteFault when it could not).
platform::DosResult writeAndFlush(platform::DosFile& file, const std::string& bytes);
// Creates (or truncates) the file and writes the bytes, flushed.
platform::DosResult writeFileBytes(const std::string& path, const std::string& bytes,
                                   platform::Visibility visibility = platform::Visibility::Normal);
// Makes the directory and any missing parents (host or DOS path).
platform::DosResult makeDirectories(const std::string& path);
// "a/b" + "c" -> "a/b/c".
std::string joinPath(const std::string& directory, const std::string& name);
// The directory with one separator behind it, as the DOS layer takes directories.
std::string asDirectory(const std::string& directory);

// Writes the bytes under the work name "NAME.$$$" beside the file, flushed,
// and renames that over the file, so the file is never seen in part; a work
// file that a stopped run left there is simply written anew.
platform::DosResult replaceFileBytes(
    const std::string& path, const std::string& bytes,
    platform::Visibility visibility = platform::Visibility::Normal);

// Removes the queue work files ("XXXXXXXX.$$$") that a stopped writer left in
// a queue directory; one that a live writer still holds is left alone, so a
// second sender at the same moment keeps its own. The number removed.
int removeAbandonedQueueWork(const std::string& directory);

}  // namespace zv::sim
