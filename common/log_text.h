// Text from a message shown in the log: control characters become "?", so a
// name from outside cannot drive the console.
#pragma once

#include <string>
#include <string_view>

namespace zv::common {

inline std::string printableText(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

}  // namespace zv::common
