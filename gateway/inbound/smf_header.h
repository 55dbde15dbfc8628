// The header of an SMF message file: where it ends, its lines, and the lookup
// of a field by name (leading digits skipped, letter case ignored). Header
// lines end with LF, with or without a CR next to it; a line that begins with
// a space continues the field above it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::gateway::inbound {

// Offset of the first body byte: just behind the LF of the first line, after
// the first, that holds nothing but spaces and CRs; the whole buffer when
// there is none. Every NUL byte of the header is turned into a space.
std::size_t findHeaderEnd(std::string& buffer);

// What splitHeaderLines cut: lines longer than 1024 characters, other than
// the lines of the address and attachment lists.
struct HeaderLineCuts {
    std::size_t linesCut = 0;
};

// The header's lines, every one of them (the header's size is bounded by the
// reader): a space put after the colon of a field name that has none, lines
// of only spaces dropped, each line cut to 1024 characters except the lines
// of the address lists (To:, Copies-to:, Send-to:) and the attachment fields
// with their continuation lines, which are kept whole so that no recipient
// or attachment is lost.
std::vector<std::string> splitHeaderLines(std::string_view header, HeaderLineCuts* cuts = nullptr);

// Index of the first line that, after any leading decimal digits, begins with
// the name (colon included), letter case ignored.
std::optional<std::size_t> findHeaderField(const std::vector<std::string>& lines,
                                           std::string_view name);

// Offset of the value in a line found for the name: behind the digits and the
// name, leading spaces skipped.
std::size_t headerValueOffset(const std::string& line, std::string_view name);

// The value of the first line carrying the field; empty when there is none.
std::string headerFieldValue(const std::vector<std::string>& lines, std::string_view name);

inline bool isContinuationLine(const std::string& line) {
    return !line.empty() && line[0] == ' ';
}

}  // namespace zv::gateway::inbound
