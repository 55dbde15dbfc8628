// SHA-256 of a byte string (FIPS 180-4), for the post office's password hashes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zv::sim {

std::array<std::uint8_t, 32> sha256(std::string_view data);

}  // namespace zv::sim
