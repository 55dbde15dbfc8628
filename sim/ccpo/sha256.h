// SHA-256 of a byte string (FIPS 180-4) and hexadecimal text of bytes, for the
// post office's password hashes and import keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::sim {

std::array<std::uint8_t, 32> sha256(std::string_view data);
// Bytes in lower-case hexadecimal, two digits each (digests and salts are
// stored this way).
std::string toHex(std::string_view bytes);
// The digest of the data in lower-case hexadecimal.
std::string sha256Hex(std::string_view data);

}  // namespace zv::sim
