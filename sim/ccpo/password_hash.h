// Password hashes of the post office's accounts: "sha256$ROUNDS$SALT$HASH"
// (hexadecimal salt and hash), so the post office file never holds a
// password. Passwords are compared without regard to ASCII letter case, as
// cc:Mail compares them.
#pragma once

#include <string>

namespace zv::sim {

std::string hashPassword(const std::string& password);
bool passwordMatches(const std::string& password, const std::string& stored);

}  // namespace zv::sim
