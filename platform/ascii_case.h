// ASCII letter case rules of every program: names and keywords compare
// ignoring ASCII case only, other bytes as they are. The one implementation;
// it sits in the DOS layer because host name matching needs it there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::platform {

inline char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = upperAscii(c);
    }
    return result;
}

// The text in small letters: a key under which case-blind equality becomes
// plain equality.
inline std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = lowerAscii(c);
    }
    return result;
}

inline bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

inline bool startsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

// Position of the first occurrence of `needle` in `text` at or after `from`,
// case ignored; npos when there is none.
inline std::size_t findIgnoreCaseAscii(std::string_view text, std::string_view needle,
                                       std::size_t from = 0) {
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        if (equalsIgnoreCaseAscii(text.substr(at, needle.size()), needle)) {
            return at;
        }
    }
    return std::string_view::npos;
}

// The two case-blind orders differ for the bytes between 'Z' and 'a'
// ("[\]^_`"): folded to capitals they sort after the letters, folded to small
// letters before them.

// <0, 0, >0: the bytes folded to capitals, compared as unsigned; a text that
// is the start of the other sorts first. Directory order.
inline int compareUpperFolded(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(upperAscii(a[i]));
        const auto y = static_cast<unsigned char>(upperAscii(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

// The difference of the first unequal bytes folded to small letters, as
// unsigned, over at most `limit` bytes; the end of a text or a NUL byte ends
// it, as in a C string. The order of the keyed stores and host user tables.
inline int compareLowerFolded(std::string_view a, std::string_view b, std::size_t limit) {
    for (std::size_t k = 0; k < limit; ++k) {
        const int x = k < a.size() ? static_cast<unsigned char>(lowerAscii(a[k])) : 0;
        const int y = k < b.size() ? static_cast<unsigned char>(lowerAscii(b[k])) : 0;
        if (x != y) {
            return x - y;
        }
        if (x == 0) {
            return 0;
        }
    }
    return 0;
}

}  // namespace zv::platform
