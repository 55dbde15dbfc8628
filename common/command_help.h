// The command-line shape every program of the kit shares: --help and
// --version answered on standard output with exit code 0, and a usage error
// answered on standard error with the problem, the usage lines and a pointer
// to --help, with one exit code.
#pragma once

#include <string>
#include <string_view>

namespace zv::common {

inline constexpr int kUsageExitCode = 2;
inline constexpr char kProductName[] = "Pellam for cc:Mail Gateway";
inline constexpr char kProductVersion[] = "v1.10";

// "--help", or "-h" too where the program allows it.
bool isHelpWord(std::string_view word, bool shortFormToo);
bool isVersionWord(std::string_view word);

// "PROGRAM (Pellam for cc:Mail Gateway) v1.10\n".
std::string versionText(std::string_view program);

// "PROGRAM: PROBLEM\n", the usage lines, "Try 'PROGRAM --help' for more
// information.\n". An empty problem leaves out the first line.
std::string usageErrorText(std::string_view program, std::string_view problem,
                           std::string_view usageLines);

// The pointer line alone.
std::string helpPointer(std::string_view program);

}  // namespace zv::common
