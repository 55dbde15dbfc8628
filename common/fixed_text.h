// Fixed-width text fields: every cut of a value to the width of its field
// and every fill with blanks goes through these helpers, so the limits are
// visible where they apply.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::common {

// The first `width` bytes of the text (the whole text when shorter).
inline std::string cutToWidth(std::string_view text, std::size_t width) {
    return std::string(text.substr(0, width));
}

// The text with blanks appended up to the width (a longer text as it is).
inline std::string padToWidth(std::string_view text, std::size_t width) {
    std::string result(text);
    if (result.size() < width) {
        result.append(width - result.size(), ' ');
    }
    return result;
}

// The text cut or filled with blanks to exactly the width; a negative width
// (a window too small) is none.
inline std::string fitToWidth(std::string_view text, int width) {
    const std::size_t size = width > 0 ? static_cast<std::size_t>(width) : 0;
    return padToWidth(text.substr(0, size), size);
}

}  // namespace zv::common
