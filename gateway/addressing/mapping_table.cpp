// The post office mapping table and the lookups made through it. Host names
// come from the table and become file names (HOST.TAB, HOST.ZVI/.ZVD): a host
// that is not a plain file name names no store and no table.
#include "gateway/addressing/mapping_table.h"

#include <algorithm>

#include "common/dos_file_name.h"
#include "common/fixed_text.h"
#include "common/line_reader.h"
#include "gateway/addressing/mhs_address.h"
#include "gateway/addressing/name_forms.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "platform/ascii_case.h"

namespace zv::gateway::addressing {

namespace {

bool rowMatchesName(const MappingRow& row, std::string_view name) {
    return platform::equalsIgnoreCaseAscii(row.workgroup, name) ||
           platform::equalsIgnoreCaseAscii(row.host, name);
}

// Callers test isOpen, as an unusable host name, a table already noted as missing and a failed
// open all end the same way. The noted path includes the extension, so a host's store and its
// table are remembered apart.
platform::DosFile openHostTable(const MappingTable& table, std::string_view host,
                                MissingHostFiles* missing = nullptr) {
    std::optional<std::string> base = hostFileBase(table, host);
    if (!base) {
        return {};
    }
    const std::string path = *base + store::kTableExtension;
    if (missing != nullptr && missing->has(path)) {
        return {};
    }
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone);
    if (!file.isOpen() && missing != nullptr) {
        missing->paths.push_back(path);
    }
    return file;
}

// Looks the user up in the host's store under the name and its three forms;
// on a hit the user becomes the stored full name.
bool findInHostStore(const MappingTable& table, std::string_view host, std::string& user,
                     MissingHostFiles* missing) {
    // All forms are made from the user as given, before a hit overwrites it with the stored full
    // name. On a miss the user is untouched, so resolvePostOffice can go on to the host's table
    // and further rows with the given spelling.
    const std::string names[] = {user, toFirstNameFirst(user), toLastNameFirstCompact(user),
                                 toLastNameFirst(user)};
    const std::optional<store::HostUserRecord> found = findHostUser(table, host, names, missing);
    if (found) {
        user = found->fullName;
    }
    return found.has_value();
}

// Initials of the given names, then the surname: "Smith, John Paul" -> "JPSmith".
std::string baseShortName(std::string_view fullName) {
    // Works on the surname-first form, so the initials stand behind the comma. A name without a
    // comma gets no initials and starts with its first word.
    const std::string form = toLastNameFirstCompact(fullName);
    std::string name;
    std::size_t at = form.find(',');
    auto skipSpaces = [&] {
        while (at < form.size() && form[at] == ' ') {
            ++at;
        }
    };
    if (at != std::string::npos) {
        ++at;
        skipSpaces();
        if (at < form.size() && isSmf70NameChar(form[at])) {
            name.push_back(form[at]);
        }
        while (at < form.size() && form[at] != ' ') {
            ++at;
        }
        skipSpaces();
        if (at < form.size() && form[at] != '\'' && isSmf70NameChar(form[at])) {
            name.push_back(form[at]);
        }
    }
    at = 0;
    skipSpaces();
    // The initials already count towards the 8 characters: after "JP" six are left for the
    // surname. Apostrophes are dropped without ending it, so "O'Brien" behind the initial "A"
    // gives "AOBrien"; another character that is not allowed ends the name.
    for (; at < form.size() && name.size() < 8; ++at) {
        char c = form[at];
        if (c == '\'') {
            continue;
        }
        if (!isSmf70NameChar(c)) {
            break;
        }
        name.push_back(c);
    }
    return name;
}

// The numbered variant for attempt k: trailing digits removed, the name cut
// so that k fits in 8 characters.
std::string numberedShortName(std::string name, int k) {
    // Takes off the number of the attempt before, as the caller passes its last result back in:
    // "JPSmith1" becomes "JPSmith2" instead of gaining a second digit.
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') {
        name.pop_back();
    }
    // Width and digits add up to 8 for k up to 9999, which covers kMaxShortNameAttempts. For k =
    // 10, "JPSmith" is cut to "JPSmit" and becomes "JPSmit10".
    std::size_t width = k < 10 ? 7 : k < 100 ? 6 : k < 1000 ? 5 : 4;
    return common::cutToWidth(name, width) + std::to_string(k);
}

}  // namespace

MappingRow parseMappingRow(std::string_view line) {
    MappingRow row;
    std::string* fields[] = {&row.postOffice, &row.host, &row.workgroup};
    std::size_t start = 0;
    for (std::string* field : fields) {
        // A field that ran to the end of the line leaves start one past its size, which ends the
        // loop. With "HQ" and "ACCT" around one separator the size is 7, start goes 0, 3, 8, and
        // the workgroup stays empty.
        if (start > line.size()) {
            break;
        }
        std::size_t end = line.find(kMappingSeparator, start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        *field = std::string(line.substr(start, end - start));
        start = end + 1;
    }
    return row;
}

MappingTable loadMappingTable(const std::string& publicDirectory) {
    // The table last loaded, and the version of the file it was read at.
    static std::optional<MappingTable> remembered;
    static platform::FileVersion rememberedVersion;
    const std::string path = publicDirectory + kMappingTableFile;
    const std::optional<platform::FileVersion> version = platform::fileVersion(path);
    // The directory must match as well: there is one remembered table for all callers, and a like
    // version of a file in another directory says nothing about its rows. A version that cannot be
    // had forces a fresh read.
    if (remembered && version && remembered->directory == publicDirectory &&
        rememberedVersion == *version) {
        return *remembered;
    }
    // Forgotten before the read, so a failed open or read leaves nothing behind that a later call
    // could take for current.
    remembered.reset();
    MappingTable table;
    table.directory = publicDirectory;
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone);
    if (!file.isOpen()) {
        return table;
    }
    table.readable = true;
    common::LineReader reader(file);
    std::string line;
    while (reader.readLine(line)) {
        table.rows.push_back(parseMappingRow(line));
    }
    (void)file.close();  // only read: nothing to lose
    // The version was taken before the read: a change during it shows as another.
    if (!reader.failed() && version && platform::isSettledVersion(*version)) {
        // Rows from a failed read are returned to the caller but not kept, so the next load reads
        // the file again.
        remembered = table;
        rememberedVersion = *version;
    }
    return table;
}

std::optional<std::string> hostFileBase(const MappingTable& table, std::string_view host) {
    if (!common::isPlainFileName(host)) {
        return std::nullopt;
    }
    return table.directory + std::string(host);
}

bool MissingHostFiles::has(const std::string& path) const {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

std::optional<store::HostUserRecord> findHostUser(const MappingTable& table, std::string_view host,
                                                  std::span<const std::string> names,
                                                  MissingHostFiles* missing) {
    std::optional<std::string> base = hostFileBase(table, host);
    // A missing store is noted under its index file path. The caller gets nothing both for a
    // missing store and for an unknown user.
    if (!base || (missing != nullptr && missing->has(*base + store::kIndexExtension))) {
        return std::nullopt;
    }
    store::KeyedStore hostStore;
    if (!hostStore.open(*base, true)) {
        if (missing != nullptr) {
            missing->paths.push_back(*base + store::kIndexExtension);
        }
        return std::nullopt;
    }
    std::string record;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The inner find returns begin + i when none of the earlier names equals this one. Name
        // forms can coincide, and a repeat would search the store again for a key it has just
        // missed.
        const bool triedBefore =
            std::find(names.begin(), names.begin() + i, names[i]) != names.begin() + i;
        if (!triedBefore && !names[i].empty() && hostStore.find(names[i], record)) {
            return store::decodeHostUserRecord(record);
        }
    }
    return std::nullopt;
}

std::optional<Route> findRouteForPostOffice(const MappingTable& table,
                                            std::string_view postOffice) {
    for (const MappingRow& row : table.rows) {
        // A row without a workgroup is passed over rather than ending the search, so a later row
        // for the same post office can still give the route.
        if (platform::equalsIgnoreCaseAscii(row.postOffice, postOffice) && !row.workgroup.empty()) {
            return Route{row.host, row.workgroup};
        }
    }
    return std::nullopt;
}

std::optional<std::string> resolvePostOffice(const MappingTable& table, std::string& user,
                                             std::string_view name, MissingHostFiles* missing) {
    // One loop serves both passes: a row whose host knows the user returns at once, and the first
    // matching row is held back as the last resort. If "HQ" and "BRANCH" both have workgroup
    // "SALES", a user known just to the second host gives "BRANCH", and a user known to neither
    // gives "HQ".
    const MappingRow* firstMatch = nullptr;
    for (const MappingRow& row : table.rows) {
        if (!rowMatchesName(row, name)) {
            continue;
        }
        if (firstMatch == nullptr) {
            firstMatch = &row;
        }
        if (findInHostStore(table, row.host, user, missing)) {
            return row.postOffice;
        }
        platform::DosFile hostTable = openHostTable(table, row.host, missing);
        if (!hostTable.isOpen()) {
            continue;
        }
        std::optional<std::string> entry =
            findTableUser(hostTable, common::cutToWidth(user, store::kTableNameSize));
        (void)hostTable.close();  // only read: nothing to lose
        if (entry) {
            user = store::decodeTableUser(*entry).fullName;
            return row.postOffice;
        }
    }
    // The first row's store was asked above and did not know the user, who
    // keeps the given spelling.
    if (firstMatch == nullptr) {
        return std::nullopt;
    }
    return firstMatch->postOffice;
}

std::optional<std::string> findTableUser(platform::DosFile& table, std::string_view shortName) {
    store::TableUser keyUser;
    keyUser.shortName = common::cutToWidth(shortName, store::kTableNameSize);
    // The key is built as a complete entry because compareTableEntries takes two entries; the
    // search relies on the table being sorted in that order.
    const std::string key = store::makeTableUserEntry(keyUser);
    const std::uint32_t count = store::tableEntryCount(table);
    std::uint32_t lo = 0;
    std::uint32_t hi = count;
    // Signed and wider than mid, so -1 cannot equal an index; otherwise a first probe at 0, as in
    // a table of one entry, would look like a repeat.
    std::int64_t previous = -1;
    // The probe interval halves or the search stops; the bound only guards
    // against a table that changes under the search.
    for (int probes = 0; count > 0 && probes < 64; ++probes) {
        // The sum is taken in 64 bits, as two 32-bit indexes can overflow. Rounding down keeps mid
        // below count.
        std::uint32_t mid = static_cast<std::uint32_t>((std::uint64_t{lo} + hi) / 2);
        // The bounds move to mid itself, so a closed interval shows as a repeated mid. With 3
        // entries and a key behind all of them the probes are 1 and 2, then 2 again, and the
        // search ends.
        if (mid == previous) {
            break;
        }
        std::optional<std::string> entry = store::readTableEntry(table, mid);
        if (!entry) {
            break;
        }
        (*entry)[store::kTableShortNameOffset + store::kTableNameSize] = '\0';
        int order = store::compareTableEntries(*entry, key);
        if (order < 0) {
            lo = mid;
        } else if (order > 0) {
            hi = mid;
        } else {
            return entry;
        }
        previous = mid;
    }
    return std::nullopt;
}

bool shortNameUsedInWorkgroup(const MappingTable& mapping, std::string_view shortName,
                              std::string_view workgroup) {
    for (const MappingRow& row : mapping.rows) {
        if (!rowMatchesName(row, workgroup)) {
            continue;
        }
        platform::DosFile hostTable = openHostTable(mapping, row.host);
        // A host whose table cannot be opened counts as not using the name.
        if (!hostTable.isOpen()) {
            continue;
        }
        bool used = findTableUser(hostTable, shortName).has_value();
        (void)hostTable.close();  // only read: nothing to lose
        if (used) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> makeUniqueShortName(platform::DosFile& table, std::string_view fullName,
                                               std::string_view workgroup,
                                               const MappingTable& mapping) {
    return makeUniqueShortName(
        [&table](std::string_view shortName) { return findTableUser(table, shortName); }, fullName,
        workgroup, mapping);
}

std::optional<std::string> makeUniqueShortName(const TableUserLookup& findInTable,
                                               std::string_view fullName,
                                               std::string_view workgroup,
                                               const MappingTable& mapping) {
    // A table entry holds at most 117 characters of the full name.
    const std::string storedName =
        common::cutToWidth(fullName.substr(0, fullName.find('\0')), store::kTableFullNameSize - 1);
    std::string name = baseShortName(fullName);
    for (int attempt = 0;;) {
        // An empty name skips the look-ups and goes straight to attempt 1, which makes it "1".
        if (!name.empty()) {
            std::optional<std::string> entry = findInTable(name);
            // A name absent from the open table must also be free in the workgroup's other tables.
            // One present there is kept when it belongs to this user, compared with storedName
            // because the table holds the full name cut to that width; otherwise the next number
            // is tried.
            if (!entry) {
                if (!shortNameUsedInWorkgroup(mapping, name, workgroup)) {
                    return name;
                }
            } else if (platform::equalsIgnoreCaseAscii(store::decodeTableUser(*entry).fullName,
                                                       storedName)) {
                return name;
            }
        }
        ++attempt;
        if (attempt > kMaxShortNameAttempts) {
            return std::nullopt;
        }
        name = numberedShortName(name, attempt);
    }
}

}  // namespace zv::gateway::addressing
