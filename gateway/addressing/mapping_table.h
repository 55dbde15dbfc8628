// The post office mapping table ZVCCMAIL.MAP (rows of post office, MHS host
// and workgroup separated by 0xFF, CR LF ends) and the lookups made through
// it in the hosts' user stores (HOST.ZVI/.ZVD) and user tables (HOST.TAB),
// all in the gateway's PUBLIC directory. The table is loaded into a
// MappingTable and every lookup works on that copy; stores and tables are
// opened (read-only, deny-none) and closed again within each lookup. A load
// reads the file again only when its version changed since the last load.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/site_names.h"
#include "gateway/store/host_user_store.h"
#include "platform/dos_file.h"

namespace zv::gateway::addressing {

inline constexpr const char* kMappingTableFile = common::kMappingFile;
inline constexpr char kMappingSeparator = '\xFF';
inline constexpr int kMaxShortNameAttempts = 1000;

struct MappingRow {
    std::string postOffice;  // cc:Mail post office
    std::string host;        // MHS host: base name of its .TAB and keyed store
    std::string workgroup;   // may be empty: such a row routes nothing
};

struct MappingTable {
    std::string
        directory;  // the PUBLIC directory (trailing backslash, or empty for the current one)
    bool readable = false;  // false when ZVCCMAIL.MAP could not be opened: every lookup fails
    std::vector<MappingRow> rows;  // in file order; the first match wins
};

// Reads directory + ZVCCMAIL.MAP front to back (lines of at most 149 bytes;
// a missing field reads as empty), or gives the rows read at the last load
// while the file is still at that settled version (see isSettledVersion).
MappingTable loadMappingTable(const std::string& publicDirectory);
// Splits one line of the table into its fields.
MappingRow parseMappingRow(std::string_view line);

// directory + host, the base path of the host's store and table, when the
// host is a plain file name (no separator, colon, "..", control character).
std::optional<std::string> hostFileBase(const MappingTable& table, std::string_view host);

// The hosts' stores and tables that the look-ups of one message could not
// open (missing, or unusable): each is tried once per message, as nothing
// changes them while a message's addresses are translated (the run holds
// its lock). A memo is kept no longer than one message.
struct MissingHostFiles {
    std::vector<std::string> paths;
    bool has(const std::string& path) const;
};

// The record the host's store (opened read-only for the look-up) holds under
// the first of `names` it knows; empty names are skipped. With `missing`, a
// store found missing there is not looked for, and one found missing now is
// added.
std::optional<store::HostUserRecord> findHostUser(const MappingTable& table, std::string_view host,
                                                  std::span<const std::string> names,
                                                  MissingHostFiles* missing = nullptr);

struct Route {
    std::string host;
    std::string workgroup;
};
// The first row for the post office (case ignored) whose workgroup is not empty.
std::optional<Route> findRouteForPostOffice(const MappingTable& table, std::string_view postOffice);

// The post office that an MHS workgroup (or host) `name` stands for. A row
// matches when its workgroup or its host equals the name (case ignored).
// Strict pass: the first matching row whose store or table knows the user;
// loose pass: the first matching row. On success `user` may be replaced by
// the cc:Mail spelling of the name (the store's full name or the table
// entry's). Not found only when no row matches.
std::optional<std::string> resolvePostOffice(const MappingTable& table, std::string& user,
                                             std::string_view name,
                                             MissingHostFiles* missing = nullptr);

// Binary search of the open table for the user entry (kind 2) with the short
// name (cut to 8 characters, case ignored): the 128-byte entry, or nothing.
std::optional<std::string> findTableUser(platform::DosFile& table, std::string_view shortName);

// True when the table of a host of any row whose workgroup or host equals
// `workgroup` already has a user with that short name.
bool shortNameUsedInWorkgroup(const MappingTable& mapping, std::string_view shortName,
                              std::string_view workgroup);

// A short name for the user with full cc:Mail name `fullName`, unique in the
// open table of the host being filled and in the tables of the workgroup's
// other hosts: initials and surname ("Smith, John Paul" -> "JPSmith"), then
// numbered variants ("JPSmith1" ... "JPSm1000"). A name the open table gives
// to this very user is kept. Nothing after 1000 numbered attempts. An empty
// name is never given: a name without usable characters starts at "1".
std::optional<std::string> makeUniqueShortName(platform::DosFile& table, std::string_view fullName,
                                               std::string_view workgroup,
                                               const MappingTable& mapping);

// The same with the host's table given as its user lookup (what findTableUser
// answers on it), for a caller that holds the table in memory.
using TableUserLookup = std::function<std::optional<std::string>(std::string_view shortName)>;
std::optional<std::string> makeUniqueShortName(const TableUserLookup& findInTable,
                                               std::string_view fullName,
                                               std::string_view workgroup,
                                               const MappingTable& mapping);

}  // namespace zv::gateway::addressing
