// Window looks: border (none, single or double line CP437), attributes,
// fill character and drop shadow. The windows themselves are opened and
// closed on a Display (display.h), which keeps them stacked.
#pragma once

#include <cstdint>

namespace zv::ui {

enum class Border { None, Single, Double };

struct WindowStyle {
    Border border = Border::Single;
    std::uint8_t attribute = 0x17;        // the inside of the window
    std::uint8_t borderAttribute = 0x1F;  // border and title
    unsigned char fill = ' ';
    // A shadow one row below and two columns to the right: those cells keep
    // their characters and turn dark grey on black (0x08).
    bool shadow = false;
};

constexpr std::uint8_t kShadowAttribute = 0x08;

}  // namespace zv::ui
