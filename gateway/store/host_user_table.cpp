// The host user table file: entry encoding, the table order, and the in-place
// insert, replace and removal. Positioning skips the header entry, gallops 20
// entries at a time while the entry reached is below the sought one, then
// reads entry by entry; the entries behind an insertion or removal are moved
// one slot in large chunks.
#include "gateway/store/host_user_table.h"

#include <algorithm>
#include <vector>

#include "gateway/store/record_fields.h"
#include "platform/ascii_case.h"

namespace zv::gateway::store {

namespace {

using platform::DosFile;

constexpr std::uint32_t kGallopStep = 20;
constexpr std::size_t kMoveChunk = 64 * 1024;

std::string_view nameField(std::string_view entry) {
    return entry.size() > 1 ? entry.substr(1, kTableNameSize) : std::string_view();
}

// Moves `length` bytes at `from` to `to`, chunk by chunk, in the order that
// reads every byte before it is overwritten.
bool moveBytes(DosFile& file, std::int64_t from, std::int64_t to, std::int64_t length) {
    std::vector<char> chunk(static_cast<std::size_t>(std::min<std::int64_t>(length, kMoveChunk)));
    std::int64_t done = 0;
    while (done < length) {
        const std::int64_t size = std::min<std::int64_t>(length - done, kMoveChunk);
        // Moving up: from the back; moving down: from the front.
        const std::int64_t at = to > from ? length - done - size : done;
        if (file.readAt(from + at, chunk.data(), static_cast<std::size_t>(size)) != size ||
            !file.writeAt(to + at, chunk.data(), static_cast<std::size_t>(size))) {
            return false;
        }
        done += size;
    }
    return true;
}

struct Place {
    std::uint32_t index = 0;  // first entry not below the sought one, or the entry count
    bool equal = false;       // that entry has the same kind and name
    std::string entry;        // its bytes
};

// Finds the first entry that is not below `sought`.
bool position(DosFile& table, std::string_view sought, Place& place) {
    const std::uint32_t n = tableEntryCount(table);
    std::uint32_t next = n >= 1 ? 1 : 0;  // behind the header
    for (std::uint32_t probe = next + kGallopStep; probe < n; probe = next + kGallopStep) {
        const auto entry = readTableEntry(table, probe);
        if (!entry) {
            return false;
        }
        if (compareTableEntries(*entry, sought) >= 0) {
            break;
        }
        next = probe + 1;
    }
    for (std::uint32_t i = next; i < n; ++i) {
        auto entry = readTableEntry(table, i);
        if (!entry) {
            return false;
        }
        const int order = compareTableEntries(*entry, sought);
        if (order >= 0) {
            place = {i, order == 0, std::move(*entry)};
            return true;
        }
    }
    place = {n, false, {}};
    return true;
}

std::int64_t offsetOf(std::uint32_t index) {
    return std::int64_t{index} * kTableEntrySize;
}

}  // namespace

std::string makeTableHeaderEntry(const TableHeader& header) {
    std::string entry(kTableEntrySize, '\0');
    entry[0] = static_cast<char>(kTableHeaderKind);
    entry[kTableHeaderMarkOffset] = 0x1A;
    putTextField(entry, kTableHeaderHostOffset, kTableHeaderHostSize, header.hostName);
    putTextField(entry, kTableHeaderTitleOffset, kTableHeaderTitleSize,
                 "cc:Mail: " + header.postOffice);
    entry[kTableHeaderFlagOffset] = 'F';
    putTextField(entry, kTableHeaderWorkgroupOffset, kTableHeaderWorkgroupSize, header.workgroup);
    return entry;
}

std::string makeTableUserEntry(const TableUser& user) {
    std::string entry(kTableEntrySize, '\0');
    entry[0] = static_cast<char>(kTableUserKind);
    putTextField(entry, kTableShortNameOffset, kTableShortNameSize, user.shortName);
    putTextField(entry, kTableFullNameOffset, kTableFullNameSize, user.fullName);
    return entry;
}

int tableEntryKind(std::string_view entry) {
    return entry.empty() ? 0 : static_cast<signed char>(entry[0]);
}

TableHeader decodeTableHeader(std::string_view entry) {
    TableHeader header;
    header.hostName = textField(entry, kTableHeaderHostOffset, kTableHeaderHostSize);
    std::string title = textField(entry, kTableHeaderTitleOffset, kTableHeaderTitleSize);
    const std::string_view lead = "cc:Mail: ";
    header.postOffice = title.starts_with(lead) ? title.substr(lead.size()) : title;
    header.workgroup = textField(entry, kTableHeaderWorkgroupOffset, kTableHeaderWorkgroupSize);
    return header;
}

TableUser decodeTableUser(std::string_view entry) {
    return {textField(entry, kTableShortNameOffset, kTableShortNameSize),
            textField(entry, kTableFullNameOffset, kTableFullNameSize)};
}

std::string tableEntryName(std::string_view entry) {
    return textField(entry, 1, kTableNameSize);
}

int compareTableEntries(std::string_view a, std::string_view b) {
    if (tableEntryKind(a) != tableEntryKind(b)) {
        return tableEntryKind(a) < tableEntryKind(b) ? -1 : 1;
    }
    const std::string_view nameA = nameField(a);
    const std::string_view nameB = nameField(b);
    return platform::compareLowerFolded(nameA, nameB, kTableNameSize);
}

std::uint32_t tableEntryCount(DosFile& table) {
    const auto length = table.length();
    if (!length || *length <= 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(*length / static_cast<std::int64_t>(kTableEntrySize), 0xFFFFFFF));
}

std::optional<std::string> readTableEntry(DosFile& table, std::uint32_t index) {
    std::string entry(kTableEntrySize, '\0');
    if (table.readAt(offsetOf(index), entry.data(), kTableEntrySize) !=
        static_cast<long>(kTableEntrySize)) {
        return std::nullopt;
    }
    return entry;
}

bool putTableEntry(DosFile& table, const std::string& entry) {
    if (entry.size() != kTableEntrySize) {
        return false;
    }
    Place place;
    if (!position(table, entry, place)) {
        return false;
    }
    if (place.equal && place.entry == entry) {
        return true;
    }
    if (!place.equal) {
        // Entries from the place on move one slot toward the end.
        const std::uint32_t n = tableEntryCount(table);
        if (place.index < n && !moveBytes(table, offsetOf(place.index), offsetOf(place.index + 1),
                                          offsetOf(n) - offsetOf(place.index))) {
            return false;
        }
    }
    return table.writeAt(offsetOf(place.index), entry.data(), kTableEntrySize);
}

bool removeTableEntry(DosFile& table, std::string_view key) {
    Place place;
    if (!position(table, key, place) || !place.equal) {
        return false;
    }
    const auto length = table.length();
    if (!length) {
        return false;
    }
    const std::int64_t behind = offsetOf(place.index + 1);
    return moveBytes(table, behind, offsetOf(place.index), *length - behind) &&
           table.truncate(*length - static_cast<std::int64_t>(kTableEntrySize));
}

}  // namespace zv::gateway::store
