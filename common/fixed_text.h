// Fixed-width text fields: every cut of a value to the width of its field
// goes through this helper, so the limits are visible where they apply.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::common {

// The first `width` bytes of the text (the whole text when shorter).
inline std::string cutToWidth(std::string_view text, std::size_t width) {
    return std::string(text.substr(0, width));
}

}  // namespace zv::common
