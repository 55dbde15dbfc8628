// Child programs, started without a shell. A DOS-style child is looked up in
// the current directory only (ignoring case), never on PATH: argv[0] is the
// name as the caller wrote it, argv[1] the whole argument text (passed also
// when it is empty); it inherits the current directory, standard input and
// output, and the environment with ZV_DRIVES set to the current drive table.
// A host-style child (ChildRun) is named by its host path and gets what the
// run gives it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zv::platform {

// The child's exit code; -1 when it could not be started (missing, a
// directory, not executable); 255 when a signal ended it.
[[nodiscard]] int runChildProgram(const std::string& programName, const std::string& argumentText);

// Where the child's standard output goes: ours, or the NUL device.
// DiscardAll also sends its standard error to NUL and gives it NUL as
// standard input, for a child run while a full screen is up.
enum class ChildOutput { Inherit, Discard, DiscardAll };
[[nodiscard]] int runChildProgram(const std::string& programName, const std::string& argumentText,
                                  ChildOutput output);

// A program started the way a host program starts another: by its host path,
// with an argument vector of its own, in a working directory, with the given
// environment entries set or replaced and the others inherited as they are
// (ZV_DRIVES only when it is among them). Standard streams are inherited.
struct ChildRun {
    std::string programPath;                                       // host path of the executable
    std::vector<std::string> arguments;                            // argv[0] first
    std::string workingDirectory;                                  // host path
    std::vector<std::pair<std::string, std::string>> environment;  // set or replaced
};
// The child's exit code; 255 when a signal ended it (*problem then names the
// signal); -1 when it could not be started (*problem then says why).
[[nodiscard]] int runChildProgram(const ChildRun& run, std::string* problem);

}  // namespace zv::platform
