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

// A new empty directory under the host's temporary directory, or none.
std::optional<std::string> makeScratchDirectory();
// Removes the directory and everything in it.
void removeScratchDirectory(const std::string& directory);

// The host directory that holds the running mhsim executable.
std::string ownProgramDirectory();

}  // namespace zv::sim
