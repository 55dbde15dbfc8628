// The command families of zvtool, its usage lines and help text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv::tools {

// The usage lines (a usage error shows them) and the whole help text.
extern const char* const kUsage;
extern const char* const kHelp;

// args: the words after the family word.
int storeCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
int tableCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
int queueCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
int showCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
int checkCommand(const std::vector<std::string>& args, std::string& out, std::string& err);

// Appends the problem, the usage lines and the pointer to --help; returns
// the usage exit code.
int usageError(std::string& err, const std::string& problem);

// An age for a queue listing: "42s", "17m", "5h" (below two days), "3d".
std::string formatAge(std::int64_t seconds);

}  // namespace zv::tools
