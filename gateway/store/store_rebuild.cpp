// The keyed store rebuild: the index entries mark the records that may be
// live, one pass over the data file keeps those that are, a sort by key gives
// the new index, and the free records are linked in record order.
#include "gateway/store/store_rebuild.h"

#include <algorithm>
#include <vector>

#include "gateway/store/keyed_store.h"
#include "gateway/store/record_fields.h"

namespace zv::gateway::store {

namespace {

using platform::Access;
using platform::DosFile;
using platform::Sharing;

// The key is a view into the data file's bytes held in memory, so that buffer must stay unmoved
// and the key unaltered until the last comparison and prefix are done.
struct LiveRecord {
    std::string_view key;
    std::uint32_t number = 0;
};

}  // namespace

StoreRebuildResult rebuildKeyedStore(const std::string& basePath) {
    StoreRebuildResult result;
    char header[kIndexHeaderSize];
    {
        // The handle lives only in this block, so it is gone before the rename at the end replaces
        // this file.
        DosFile index =
            platform::openFile(basePath + kIndexExtension, Access::Read, Sharing::DenyNone);
        if (!index.isOpen() ||
            index.readAt(0, header, sizeof header) != static_cast<long>(sizeof header)) {
            return result;
        }
    }
    const std::size_t r = loadU16(header + 4);
    // This check comes before r is used as a divisor and to place the link and the inUse byte in a
    // record.
    if (r < kMinRecordLength) {
        return result;
    }
    DosFile data =
        platform::openFile(basePath + kDataExtension, Access::ReadWrite, Sharing::DenyNone);
    const auto dataLength = data.isOpen() ? data.length() : std::nullopt;
    // Record numbers must stay below kNoFreeRecord, which ends the free chain; a record with that
    // number could not be told from the end.
    if (!dataLength || *dataLength / static_cast<std::int64_t>(r) >= std::int64_t{kNoFreeRecord}) {
        return result;
    }
    std::string bytes(static_cast<std::size_t>(*dataLength), '\0');
    if (data.readAt(0, bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) {
        return result;
    }
    const auto records = static_cast<std::uint32_t>(bytes.size() / r);
    // With r = 100 and 250 bytes, records is 2 and the file is cut to 200; the 50 odd bytes stay
    // in memory, but no loop below reaches them.
    if (bytes.size() % r != 0 &&
        !data.truncate(std::int64_t{records} * static_cast<std::int64_t>(r))) {
        return result;
    }

    // The records the index names with a usable key and inUse 1 stay, each
    // once; every other record is free.
    std::vector<char> named(records, 0);
    {
        DosFile index =
            platform::openFile(basePath + kIndexExtension, Access::Read, Sharing::DenyNone);
        const auto indexLength = index.isOpen() ? index.length() : std::nullopt;
        if (!indexLength) {
            return result;
        }
        std::string entries(
            static_cast<std::size_t>(std::max<std::int64_t>(*indexLength - kIndexHeaderSize, 0)),
            '\0');
        const long got = index.readAt(kIndexHeaderSize, entries.data(), entries.size());
        for (long at = 0; got > 0 && at + static_cast<long>(kIndexEntrySize) <= got;
             at += kIndexEntrySize) {
            const std::uint32_t number = loadU32(entries.data() + at);
            // An entry pointing past the data file is passed over, which also keeps the write
            // inside the vector.
            if (number < records) {
                named[number] = 1;
            }
        }
    }
    std::vector<LiveRecord> live;
    std::vector<std::uint32_t> free;
    for (std::uint32_t m = 0; m < records; ++m) {
        const std::string_view record(bytes.data() + std::size_t{m} * r, r);
        const std::string_view key = recordKey(record.substr(0, r - 1));
        // The key is looked for in the r - 1 bytes before inUse, so a size of r - 1 means that it
        // has no end there: with r = 100, 98 bytes pass and 99 do not.
        if (named[m] && record.back() == 1 && !key.empty() && key.size() < r - 1) {
            live.push_back({key, m});
        } else {
            free.push_back(m);
        }
    }
    // Records were collected in ascending number, and a stable sort keeps that order among equal
    // keys, which the duplicate rule below relies on.
    std::stable_sort(live.begin(), live.end(), [](const LiveRecord& a, const LiveRecord& b) {
        return compareKeys(a.key, b.key) < 0;
    });
    std::string index(header, kIndexHeaderSize);
    index.reserve(kIndexHeaderSize + live.size() * kIndexEntrySize);
    for (std::size_t k = 0; k < live.size(); ++k) {
        // Comparing with the neighbour is enough even if that one was itself dropped: records 3, 7
        // and 9 with one key give an entry for 3, free 7 and 9, and count two duplicates.
        if (k > 0 && compareKeys(live[k - 1].key, live[k].key) == 0) {
            free.push_back(live[k].number);  // the run keeps its lowest record
            ++result.duplicates;
            continue;
        }
        char entry[kIndexEntrySize];
        storeU32(entry, live[k].number);
        const std::string prefix = keyPrefix(live[k].key);
        std::copy_n(prefix.data(), kKeyPrefixSize, entry + 4);
        index.append(entry, sizeof entry);
        ++result.entries;
    }
    // Duplicates were appended in key order behind the others, so the list is sorted again before
    // it is linked.
    std::sort(free.begin(), free.end());

    // Free records get their link and a zero inUse byte, written only where
    // they differ.
    for (std::size_t k = 0; k < free.size(); ++k) {
        char* record = bytes.data() + std::size_t{free[k]} * r;
        char wanted[4];
        // Free records 2, 5 and 9 are linked 2 to 5 and 5 to 9, and 9 gets the end mark.
        storeU32(wanted, k + 1 < free.size() ? free[k + 1] : kNoFreeRecord);
        if (std::equal(wanted, wanted + 4, record) && record[r - 1] == 0) {
            continue;
        }
        // From here on a freed duplicate's own bytes are overwritten, which is why the index
        // entries were built from the keys first.
        std::copy_n(wanted, 4, record);
        record[r - 1] = 0;
        if (!data.writeAt(std::int64_t{free[k]} * static_cast<std::int64_t>(r), record, r)) {
            return result;
        }
    }
    // The links must be on disk before an index whose free head leads into them takes over; until
    // then the old index stays in place.
    if (!data.flush()) {
        return result;
    }
    result.freed = static_cast<std::uint32_t>(free.size());
    storeU32(index.data(), free.empty() ? kNoFreeRecord : free.front());

    const std::string aside = basePath + kRebuiltIndexExtension;
    DosFile written = platform::createFile(aside);
    // The steps run in this order and stop at the first failure, so the old index is replaced only
    // by one that was completely written and closed.
    if (!written.isOpen() || !written.write(index) || !written.close() ||
        !platform::replaceFile(aside, basePath + kIndexExtension)) {
        (void)platform::removeFile(aside);  // after a failure: best effort
        return result;
    }
    // Only this flag tells success: the counts are filled in along the way and may be non-zero
    // after a failed return.
    result.rebuilt = true;
    return result;
}

}  // namespace zv::gateway::store
