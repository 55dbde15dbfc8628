// Where the MHS mail root is, as both programs find it from the environment.
#pragma once

#include <optional>
#include <string>

namespace zv::common {

// MAIL normalised and upper-cased; else MHS\MAIL\ below the MV volume root;
// nullopt when neither variable is set.
std::optional<std::string> mailRootFromEnvironment();

}  // namespace zv::common
