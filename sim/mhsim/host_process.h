// The host services that the MHS host stand-in needs beyond the DOS layer:
// starting a program with a real argument vector (the MHS host passes the
// gateway and temporary directories as two arguments, not as one DOS
// command tail), a scratch directory, and where mhsim itself lies. This is
// the one file of mhsim that talks to the host directly.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv::sim {

struct HostProgramRun {
    std::string programPath;                                       // host path of the executable
    std::vector<std::string> arguments;                            // argv[0] first
    std::string workingDirectory;                                  // host path
    std::vector<std::pair<std::string, std::string>> environment;  // set or replaced
};

// Starts the program without a shell and waits. Its exit code; 255 when a
// signal ended it; -1 when it could not be started (*problem then says why).
int runHostProgram(const HostProgramRun& run, std::string* problem);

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
