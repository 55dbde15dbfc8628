// The MHS host's shared tables in the mail root's PUBLIC directory and the
// registration of a gateway's host in them, for the configuration program
// and the MHS host stand-in alike: NETDIR.TAB (128-byte records, a header
// with the version letter, then entries in (type, name) order) and
// NETMGR.QUE (a 128-byte header counting the 384-byte slots behind it).
// Every change is made in place, record by record, under the lock files of
// ZVCFG\.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zv::mhs {

constexpr std::size_t kNetdirRecordSize = 128;
constexpr std::size_t kNetdirVersionOffset = 117;
constexpr std::size_t kNetmgrHeaderSize = 128;
constexpr std::size_t kNetmgrSlotSize = 384;
constexpr std::size_t kNetmgrSlotCountOffset = 10;
constexpr std::size_t kNetmgrSlotNumberOffset = 9;
constexpr int kHostEntryType = 4;
// The description a cc:Mail gateway's host entry carries.
constexpr char kHostDescription[] = "Pellamcc:Mail";

std::string netdirPath(const std::string& mailRoot);  // mailRoot + "PUBLIC\NETDIR.TAB"
std::string netmgrPath(const std::string& mailRoot);  // mailRoot + "PUBLIC\NETMGR.QUE"

// A host entry: type 4, the name (cut to 8, upper case), the description
// from offset 12, zeros elsewhere.
std::string netdirHostEntry(const std::string& hostName, const std::string& description);
// A gateway slot of NETMGR.QUE with the name and the slot number.
std::string netmgrGatewaySlot(const std::string& hostName, std::uint16_t slotNumber);

// The NETDIR.TAB entry (type, name) found by halving the record range; none
// when absent or the table cannot be opened.
std::optional<std::string> findNetdirEntry(const std::string& mailRoot, int type,
                                           const std::string& name);
// Adds the entry in (type, name) order under the $NETDIR$ lock, shifting the
// greater records down; an entry of the same type and name is overwritten
// when its bytes differ. False when the table cannot be opened or a record
// write, the flush or the close failed.
[[nodiscard]] bool addNetdirEntry(const std::string& mailRoot, const std::string& record);

// The first of the header's slots whose name equals the host name.
std::optional<std::string> findNetmgrSlot(const std::string& mailRoot, const std::string& name);
// Writes the slot under the $NETMGR$ lock: into the slot it already has (by
// its number, or found by name when the number is 0), else the first free
// slot after slot 1, else a new slot at the end (the header count grows).
// False when the table cannot be opened, its header not read, or a write, the
// flush or the close failed.
[[nodiscard]] bool writeNetmgrSlot(const std::string& mailRoot, std::string record);

// Upper-cases the name in place, then adds the NETDIR.TAB entry and the
// NETMGR.QUE slot where missing, saying so on standard output; a table not
// written is left for the next registration.
void registerHost(const std::string& mailRoot, std::string& hostName,
                  const std::string& description);

}  // namespace zv::mhs
