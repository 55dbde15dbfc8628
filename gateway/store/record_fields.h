// Fixed fields of binary records: zero-terminated text cut to its field and
// single flag bytes, read from views that may be shorter than the record.
#pragma once

#include <algorithm>
#include <cstddef>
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

}  // namespace zv::gateway::store
