// The host user table HOST.TAB: 128-byte entries, no header or trailer
// besides them, sorted by (kind as a signed byte, then the name at offsets
// 1-8 without regard to ASCII case, on at most 8 characters). The gateway
// writes a header entry (kind 0) first and one user entry (kind 2) per user.
// Tables are changed in place with one entry buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/site_names.h"
#include "platform/dos_file.h"

namespace zv::gateway::store {

inline constexpr std::size_t kTableEntrySize = 128;
using common::kTableExtension;
inline constexpr std::uint8_t kTableHeaderKind = 0;
inline constexpr std::uint8_t kTableUserKind = 2;
inline constexpr std::size_t kTableNameSize = 8;  // compared on at most 8 characters

// Header entry fields.
inline constexpr std::size_t kTableHeaderMarkOffset = 1;  // 0x1A
inline constexpr std::size_t kTableHeaderHostOffset = 2;
inline constexpr std::size_t kTableHeaderHostSize = 19;
inline constexpr std::size_t kTableHeaderTitleOffset = 21;  // "cc:Mail: <post office>"
inline constexpr std::size_t kTableHeaderTitleSize = 25;
inline constexpr std::size_t kTableHeaderFlagOffset = 117;  // 'F'
inline constexpr std::size_t kTableHeaderWorkgroupOffset = 118;
inline constexpr std::size_t kTableHeaderWorkgroupSize = 10;
// User entry fields.
inline constexpr std::size_t kTableShortNameOffset = 1;
inline constexpr std::size_t kTableShortNameSize = 9;
inline constexpr std::size_t kTableFullNameOffset = 10;
inline constexpr std::size_t kTableFullNameSize = 118;

struct TableHeader {
    std::string hostName;    // at most 18 characters
    std::string postOffice;  // the title is "cc:Mail: " and this, cut to 24 characters
    std::string workgroup;   // at most 9 characters
};

struct TableUser {
    std::string shortName;  // at most 8 characters
    std::string fullName;   // at most 117 characters
};

// The 128 bytes of an entry; longer fields are cut, all other bytes zero.
std::string makeTableHeaderEntry(const TableHeader& header);
std::string makeTableUserEntry(const TableUser& user);
// Field readers over up to 128 bytes (missing bytes read as zero).
// The kind: byte 0 as a signed number (0 for an empty view).
int tableEntryKind(std::string_view entry);
TableHeader decodeTableHeader(std::string_view entry);
TableUser decodeTableUser(std::string_view entry);
// The name of an entry as the sort order sees it: offsets 1-8, up to a zero byte.
std::string tableEntryName(std::string_view entry);

// Table order: kind as a signed byte, then the names (at most 8 characters)
// without regard to ASCII case, bytes otherwise unsigned.
int compareTableEntries(std::string_view a, std::string_view b);

// Whole entries in the open table (its length / 128).
std::uint32_t tableEntryCount(platform::DosFile& table);
// Entry `index` (128 bytes at index * 128); nothing when the file holds no
// whole entry there.
std::optional<std::string> readTableEntry(platform::DosFile& table, std::uint32_t index);

// Inserts the 128-byte entry at its sorted place, or replaces the entry of the
// same kind and name (writing nothing when all 128 bytes are equal). Fails for
// an entry that is not 128 bytes or on a write error.
bool putTableEntry(platform::DosFile& table, const std::string& entry);
// Removes the entry with the kind and name (at most 8 characters) of `key`
// and cuts the file one entry shorter; false when there is none.
bool removeTableEntry(platform::DosFile& table, std::string_view key);

}  // namespace zv::gateway::store
