// zvtool, the administrator's tool for the files the gateway keeps: keyed
// stores (list, find, put, remove, check, create) and host user tables (list,
// check). It changes a file only when asked to (put, remove, create).
#pragma once

#include <string>
#include <vector>

namespace zv::tools {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFaultOrNotFound = 1;
inline constexpr int kExitUsageOrOpen = 2;

// Runs the command line (without the program name); what the command prints
// goes to `out`, errors and the usage text to `err`.
int runZvtool(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace zv::tools
