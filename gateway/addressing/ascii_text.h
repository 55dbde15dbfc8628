// ASCII-only case-insensitive comparisons of byte text, used inside the
// addressing module (names and addresses compare ignoring ASCII case only).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::gateway::addressing {

inline char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Position of the first occurrence of `needle` in `text` at or after `from`,
// case ignored; npos when there is none.
inline std::size_t findIgnoringCase(std::string_view text, std::string_view needle,
                                    std::size_t from = 0) {
    if (needle.size() > text.size()) {
        return std::string_view::npos;
    }
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        if (sameIgnoringCase(text.substr(at, needle.size()), needle)) {
            return at;
        }
    }
    return std::string_view::npos;
}

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The text folded to small letters: a key under which case-blind equality
// becomes plain equality.
inline std::string foldedAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = foldAscii(c);
    }
    return folded;
}

}  // namespace zv::gateway::addressing
