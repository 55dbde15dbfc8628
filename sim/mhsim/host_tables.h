// The MHS host's own tables in the mail root's PUBLIC directory: NETDIR.TAB
// (128-byte records; the header record carries the MHS version letter at
// offset 117) and NETMGR.QUE (a 128-byte header whose word at offset 10
// counts the 384-byte slots behind it). mhsim makes them and registers a
// gateway's host in them the way the configuration program does.
#pragma once

#include <cstdint>
#include <string>

namespace zv::sim {

constexpr std::size_t kNetdirRecordSize = 128;
constexpr std::size_t kNetdirVersionOffset = 117;
constexpr std::size_t kNetmgrHeaderSize = 128;
constexpr std::size_t kNetmgrSlotSize = 384;
constexpr std::size_t kNetmgrSlotCountOffset = 10;
constexpr char kGatewayDescription[] = "Pellamcc:Mail";

// Record bytes.
std::string netdirHeaderRecord(char versionLetter);
std::string netdirHostEntry(const std::string& hostName, const std::string& description);
std::string netmgrHeader(std::uint16_t slotCount);
std::string netmgrGatewaySlot(const std::string& hostName, std::uint16_t slotNumber);

// The tables as whole files, with an entry for the host added when missing
// (NETDIR.TAB: type 4, kept in (type, name) order; NETMGR.QUE: the first free
// slot after slot 1, else a new slot at the end). *added tells whether the
// file changed.
std::string withNetdirHost(const std::string& table, const std::string& hostName, bool* added);
std::string withNetmgrHost(const std::string& table, const std::string& hostName, bool* added);

}  // namespace zv::sim
