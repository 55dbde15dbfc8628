// The host user table check: every fault is named with the entry it concerns.
#include "gateway/store/table_check.h"

#include <cstdio>

#include "gateway/store/host_user_table.h"

namespace zv::gateway::store {

namespace {

// Text beyond 255 characters is cut. The arguments go straight to snprintf, so each must match its
// conversion, and strings are passed as c_str().
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

}  // namespace

// Faults are collected rather than ending the check, except where nothing further can be read; a
// table that cannot be opened gives one fault and leaves opened false.
TableCheckResult checkHostUserTable(const std::string& path) {
    TableCheckResult result;
    auto& faults = result.faults;
    platform::DosFile table =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone);
    const auto length = table.isOpen() ? table.length() : std::nullopt;
    if (!length) {
        faults.push_back("the table cannot be opened");
        return result;
    }
    result.opened = true;
    result.entries = tableEntryCount(table);
    // A partial entry at the end is only reported; the whole entries in front of it are still
    // checked.
    if (*length % static_cast<std::int64_t>(kTableEntrySize) != 0) {
        faults.push_back(format("%lld bytes after the last whole entry",
                                static_cast<long long>(*length % kTableEntrySize)));
    }
    if (result.entries == 0) {
        faults.push_back("no header entry: the table holds no whole entry");
        return result;
    }
    std::string previous;
    for (std::uint32_t k = 0; k < result.entries; ++k) {
        const auto entry = readTableEntry(table, k);
        if (!entry) {
            faults.push_back(format("entry %u cannot be read", k));
            // Later entries would have no true predecessor to be compared with, so the check ends
            // here; entries keeps the count taken from the file.
            break;
        }
        const int kind = tableEntryKind(*entry);
        if (k == 0 && kind != kTableHeaderKind) {
            faults.push_back(format("entry 0 is of kind %d, not a header entry", kind));
        }
        // Entry 0 has no predecessor. For the others, comparing neighbours is enough to prove the
        // whole table ascending and free of duplicates.
        if (k > 0) {
            const int order = compareTableEntries(previous, *entry);
            if (order == 0) {
                faults.push_back(format("entries %u and %u have the same kind and name \"%s\"",
                                        k - 1, k, tableEntryName(*entry).c_str()));
            } else if (order > 0) {
                faults.push_back(format("entry %u sorts before entry %u", k, k - 1));
            }
        }
        if (kind == kTableUserKind) {
            const TableUser user = decodeTableUser(*entry);
            if (user.shortName.empty()) {
                faults.push_back(format("entry %u: user entry without a short name", k));
            }
            // Judged on the raw bytes: a zero in the field's last byte guarantees that the name
            // ends inside it, whatever its length.
            if ((*entry)[kTableShortNameOffset + kTableShortNameSize - 1] != 0) {
                faults.push_back(format("entry %u: short name not ended within 8 characters", k));
            }
            if (user.fullName.empty()) {
                faults.push_back(format("entry %u: user entry without a full name", k));
            }
            if (entry->back() != 0) {
                faults.push_back(format("entry %u: full name not ended inside the entry", k));
            }
        }
        // This moves on even after an order fault, so names A, C, B, D give one fault, for B, and
        // D is compared with B.
        previous = *entry;
    }
    return result;
}

}  // namespace zv::gateway::store
