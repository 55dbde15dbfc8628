// The two command families of zvtool and its usage text.
#pragma once

#include <string>
#include <vector>

namespace zv::tools {

extern const char* const kUsage;

// args: the words after "store" / "table".
int storeCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
int tableCommand(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace zv::tools
