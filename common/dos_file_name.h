// File names that come from a message: the DOS form of an attachment's
// display name, and the test that a name is a plain file name (nothing that
// could reach outside the directory it is meant for).
#pragma once

#include <string>
#include <string_view>

namespace zv::common {

// Drops any directory and drive part, keeps 8 characters of the name and the
// whole text after the last "." as the extension, and turns every character
// other than letters, digits and !@#$%_. into "-".
std::string makeDosFileName(std::string_view name);

// False for an empty name, ".", "..", and names holding "\", "/", ":", ".."
// or a control character.
bool isPlainFileName(std::string_view name);

}  // namespace zv::common
