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

// The one rule for a name from a file, a message or a table that is to be
// used as a file: false for an empty name, a name of dots only, a name
// holding "\", "/", ":", "..", a control character or DEL, and a DOS device
// name (NUL, CON, AUX, PRN, CLOCK$, COM1..COM9, LPT1..LPT9) with or without
// an extension, case ignored: opening a device reads the device, and
// removing it could remove the device itself.
bool isPlainFileName(std::string_view name);

}  // namespace zv::common
