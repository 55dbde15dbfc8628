// The record of a host user store: the keyed store named after an MHS host
// (BASE.ZVI/.ZVD in the gateway's PUBLIC directory) that holds one 138-byte
// record per cc:Mail user published to that host, keyed by the full name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::gateway::store {

inline constexpr std::uint16_t kHostUserRecordLength = 138;
inline constexpr std::size_t kHostUserFullNameOffset = 0;
inline constexpr std::size_t kHostUserFullNameSize = 127;  // zero-terminated: 126 characters
inline constexpr std::size_t kHostUserShortNameOffset = 127;
inline constexpr std::size_t kHostUserShortNameSize = 9;  // zero-terminated: 8 characters
inline constexpr std::size_t kHostUserSeenOffset = 136;
inline constexpr std::size_t kHostUserInUseOffset = 137;

struct HostUserRecord {
    std::string fullName;   // the cc:Mail user name: the key
    std::string shortName;  // MHS short name; empty when none could be made
    bool seen = false;      // found in the current export (one post office pass)
    bool inUse = false;     // the store's live flag
};

// The 138 bytes of the record; names longer than their fields are cut, all
// other bytes are zero.
std::string encodeHostUserRecord(const HostUserRecord& record);
// Reads the fields of up to 138 bytes (missing bytes read as zero); each name
// ends at its zero byte or at the end of its field.
HostUserRecord decodeHostUserRecord(std::string_view bytes);

}  // namespace zv::gateway::store
