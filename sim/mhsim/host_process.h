// The host services that the MHS host stand-in needs beyond the DOS layer
// and the platform's child programs: a scratch directory and where mhsim
// itself lies. This is the one file of mhsim that talks to the host
// directly.
#pragma once

#include <optional>
#include <string>

namespace zv::sim {

// A scratch directory "mhsim.XXXXXX" under the host's temporary directory,
// held locked (flock on the directory) for as long as it is in use, so that
// it can be told from the directory of a run that was stopped.
struct ScratchDirectory {
    std::string path;
    int lock = -1;
};
// A new empty scratch directory, or none. The scratch directories that
// stopped runs left (none holds its lock any more) are removed first.
std::optional<ScratchDirectory> makeScratchDirectory();
// Removes the directory and everything in it, and lets go of its lock.
void removeScratchDirectory(ScratchDirectory& directory);

// The host directory that holds the running mhsim executable.
std::string ownProgramDirectory();

}  // namespace zv::sim
