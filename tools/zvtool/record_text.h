// Printable forms of store records and table entries, one line each, with
// fields as name="value" and bytes outside printable ASCII as \xNN.
#pragma once

#include <string>
#include <string_view>

namespace zv::tools {

// A value in double quotes, with '"', '\' and non-printable bytes escaped.
std::string quoted(std::string_view text);
// The text with non-printable bytes as \xNN, without quotes.
std::string shown(std::string_view text);

// The fields of a store record: host user (138 bytes) and SMF-71 (288 bytes)
// records decoded, any other record as its key and its other bytes in hex.
std::string describeRecord(std::string_view record);
// Header, user and other entries of a host user table.
std::string describeTableEntry(std::string_view entry);

}  // namespace zv::tools
