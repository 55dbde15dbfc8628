// The usage lines and help text of ccpo's administrator commands, and the
// usage error every one of them answers a bad command line with.
#pragma once

#include <string>

namespace zv::sim {

extern const char* const kAdminUsage;
extern const char* const kAdminHelp;

// Prints the problem, the usage lines and the pointer to --help on standard
// error; returns the usage exit code.
int adminUsageError(const std::string& problem);

}  // namespace zv::sim
