// Child programs. The program is looked up in the current directory only
// (ignoring case), never on PATH, and started without a shell: argv[0] is the
// name as the caller wrote it, argv[1] the whole argument text (passed also
// when it is empty). The child
// inherits the current directory, standard input and output, and the
// environment with ZV_DRIVES set to the current drive table.
#pragma once

#include <string>

namespace zv::platform {

// The child's exit code; -1 when it could not be started (missing, a
// directory, not executable); 255 when a signal ended it.
int runChildProgram(const std::string& programName, const std::string& argumentText);

// Where the child's standard output goes: ours, or the NUL device.
// DiscardAll also sends its standard error to NUL and gives it NUL as
// standard input, for a child run while a full screen is up.
enum class ChildOutput { Inherit, Discard, DiscardAll };
int runChildProgram(const std::string& programName, const std::string& argumentText,
                    ChildOutput output);

}  // namespace zv::platform
