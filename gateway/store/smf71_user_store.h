// The record of the SMF-71 user store ZVCC71: one 288-byte record per user
// that the SMF-71 directory partner announced, keyed by its SMF name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::gateway::store {

inline constexpr const char* kSmf71StoreName = "ZVCC71";
inline constexpr std::uint16_t kSmf71RecordLength = 288;
inline constexpr std::size_t kSmf71SmfNameOffset = 0;
inline constexpr std::size_t kSmf71SmfNameSize = 255;  // zero-terminated: 254 characters
inline constexpr std::size_t kSmf71FullNameOffset = 255;
inline constexpr std::size_t kSmf71FullNameSize = 31;  // zero-terminated: 30 characters
inline constexpr std::size_t kSmf71RemovalMarkOffset = 286;
inline constexpr std::size_t kSmf71InUseOffset = 287;

struct Smf71UserRecord {
    std::string smfName;       // the user's MHS address as announced: the key
    std::string fullName;      // at most 30 characters
    bool removalMark = false;  // not named (yet) by the full update in progress
    bool inUse = false;        // the store's live flag
};

// The 288 bytes of the record; longer fields are cut, all other bytes zero.
std::string encodeSmf71UserRecord(const Smf71UserRecord& record);
// Reads the fields of up to 288 bytes (missing bytes read as zero).
Smf71UserRecord decodeSmf71UserRecord(std::string_view bytes);

}  // namespace zv::gateway::store
