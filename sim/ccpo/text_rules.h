// Text helpers of the post office: a case-blind name list (names and keywords
// are compared without regard to ASCII letter case), trimming, and splitting
// bytes into lines that keep their offsets, so a reader can take the bytes
// between two lines unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"

namespace zv::sim {

// True when the list holds the name (ASCII case ignored).
inline bool holdsName(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& present : names) {
        if (platform::equalsIgnoreCaseAscii(present, name)) {
            return true;
        }
    }
    return false;
}

inline std::string_view trimSpaces(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    return text.substr(begin, end - begin);
}

inline std::string_view skipLeadingSpaces(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    return text.substr(begin);
}

// True when the text holds a byte below 0x20 or DEL.
inline bool hasControlCharacter(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

// The position of the last " at " (ASCII case ignored), or npos.
inline std::size_t findLastAt(std::string_view text) {
    if (text.size() < 4) {
        return std::string_view::npos;
    }
    for (std::size_t i = text.size() - 4 + 1; i-- > 0;) {
        if (text[i] == ' ' && platform::upperAscii(text[i + 1]) == 'A' &&
            platform::upperAscii(text[i + 2]) == 'T' && text[i + 3] == ' ') {
            return i;
        }
    }
    return std::string_view::npos;
}

// One line of a text: [begin, end) is its text, next the offset of the line
// after its terminator (CR LF, a lone CR or a lone LF).
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

inline std::vector<TextLine> splitLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        TextLine line;
        line.begin = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') {
            ++i;
        }
        line.end = i;
        if (i < text.size() && text[i] == '\r') {
            ++i;
            if (i < text.size() && text[i] == '\n') {
                ++i;
            }
        } else if (i < text.size()) {
            ++i;
        }
        line.next = i;
        lines.push_back(line);
    }
    return lines;
}

// Every line end (CR LF, lone CR, lone LF) written as CR LF.
inline std::string withCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace zv::sim
