// Fixed fields of binary records: zero-terminated text cut to its field,
// single flag bytes, read from views that may be shorter than the record, and
// the little-endian numbers of the keyed store's index and free chain.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

namespace zv::gateway::store {

// Writes the text into the field of `size` bytes at `offset`, cut to size - 1
// characters so that a zero byte always ends it.
inline void putTextField(std::string& record, std::size_t offset, std::size_t size,
                         std::string_view text) {
    const std::string cut = common::cutToWidth(text, size - 1);
    std::copy(cut.begin(), cut.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The text of a field: up to its first zero byte or the end of the field (or
// of the view).
inline std::string textField(std::string_view bytes, std::size_t offset, std::size_t size) {
    if (offset >= bytes.size()) {
        return {};
    }
    std::string_view field = bytes.substr(offset, size);
    return std::string(field.substr(0, field.find('\0')));
}

inline bool flagField(std::string_view bytes, std::size_t offset) {
    return offset < bytes.size() && bytes[offset] != 0;
}

inline std::uint32_t loadU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

inline std::uint16_t loadU16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline void storeU32(char* p, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        p[k] = static_cast<char>((value >> (8 * k)) & 0xFF);
    }
}

inline void storeU16(char* p, std::uint16_t value) {
    p[0] = static_cast<char>(value & 0xFF);
    p[1] = static_cast<char>(value >> 8);
}

}  // namespace zv::gateway::store
