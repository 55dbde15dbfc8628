// The keyed store check: every fault found is named, with the entry or record
// it concerns; reading stops at what the files hold, and the free chain walk
// stops at the first record it meets twice.
#include "gateway/store/store_check.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "gateway/store/keyed_store.h"
#include "gateway/store/record_fields.h"

namespace zv::gateway::store {

namespace {

using platform::Access;
using platform::DosFile;
using platform::Sharing;

// Examines a keyed store read-only and gathers faults as text, going on past damage where the rest
// can still be judged. Lengths and header come first, because the record length is the divisor and
// buffer size for everything after. Then the index entries are walked, the free chain is followed
// from the header, and unclaimed records are counted. These passes share the owner map and depend
// on their order: the chain walk detects records that entries already hold, and the last pass
// reports what neither claimed.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[256];
    // Output is cut at 255 characters plus the zero byte, so a message quoting long keys is
    // shortened instead of overrunning the buffer.
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

std::string printable(std::string_view key) {
    std::string shown;
    for (const char c : key) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass for a control byte;
        // as unsigned it is shown unchanged, while 0x1B becomes \x1B.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            shown += format("\\x%02X", b);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

StoreCheckResult checkKeyedStore(const std::string& basePath) {
    StoreCheckResult result;
    auto& faults = result.faults;
    DosFile index = platform::openFile(basePath + kIndexExtension, Access::Read, Sharing::DenyNone);
    DosFile data = platform::openFile(basePath + kDataExtension, Access::Read, Sharing::DenyNone);
    if (!index.isOpen() || !data.isOpen()) {
        faults.push_back(index.isOpen() ? "the data file cannot be opened"
                                        : "the index file cannot be opened");
        return result;
    }
    const auto indexLength = index.length();
    const auto dataLength = data.length();
    if (!indexLength || !dataLength) {
        faults.push_back("the file lengths cannot be read");
        return result;
    }
    // Set before the header is judged, so a store with a short header still counts as opened.
    result.opened = true;
    char header[kIndexHeaderSize] = {};
    if (*indexLength < static_cast<std::int64_t>(kIndexHeaderSize) ||
        index.readAt(0, header, sizeof header) != static_cast<long>(sizeof header)) {
        faults.push_back(format("index file is %lld bytes, shorter than its 8-byte header",
                                static_cast<long long>(*indexLength)));
        return result;
    }
    result.freeHead = loadU32(header);
    result.recordLength = loadU16(header + 4);
    result.creationParameter = loadU16(header + 6);
    // Kept in 64 bits so that record offsets cannot wrap: record 20,000,000 of 288 bytes starts at
    // 5,760,000,000.
    const std::int64_t r = result.recordLength;
    // For a 37-byte index, 29 bytes follow the header: three whole entries and 5 stray bytes.
    const std::int64_t stray = (*indexLength - static_cast<std::int64_t>(kIndexHeaderSize)) %
                               static_cast<std::int64_t>(kIndexEntrySize);
    result.entries = static_cast<std::uint32_t>(
        (*indexLength - static_cast<std::int64_t>(kIndexHeaderSize)) / kIndexEntrySize);
    if (stray != 0) {
        faults.push_back(format("index length %lld is not 8 + 8n: %lld bytes after entry %u",
                                static_cast<long long>(*indexLength), static_cast<long long>(stray),
                                result.entries));
    }
    // Returning here also protects the code below, which divides by the length and reads a 4-byte
    // link and a last byte from each record.
    if (r < kMinRecordLength) {
        faults.push_back(
            format("record length %lld leaves no room for a key, the free-chain "
                   "link and the inUse byte",
                   static_cast<long long>(r)));
        return result;
    }
    if (*dataLength % r != 0) {
        faults.push_back(format("data file length %lld is not a multiple of the record length %lld",
                                static_cast<long long>(*dataLength), static_cast<long long>(r)));
    }
    // Rounds down, so a partial record at the end does not count: 1000 bytes at 288 give records 0
    // to 2, and an entry naming record 3 is past the end.
    const std::int64_t records = *dataLength / r;

    // Who names each record: an entry (its number + 1) or the free chain (-1).
    std::unordered_map<std::uint32_t, std::int64_t> owner;
    std::string record(static_cast<std::size_t>(r), '\0');
    std::string previousKey;
    char block[kIndexBlockSize];
    long blockBytes = 0;
    for (std::uint32_t k = 0; k < result.entries; ++k) {
        // A new block is read every 256 entries; entry 300 lies 44 entries, or 352 bytes, into the
        // second block.
        const std::size_t inBlock = (k % kEntriesPerBlock) * kIndexEntrySize;
        if (inBlock == 0) {
            blockBytes = index.readAt(
                static_cast<std::int64_t>(kIndexHeaderSize + std::size_t{k} * kIndexEntrySize),
                block, sizeof block);
        }
        // The comparison is signed so that a read error of -1 fails it just as a short block does.
        if (blockBytes < static_cast<long>(inBlock + kIndexEntrySize)) {
            faults.push_back(format("entry %u cannot be read", k));
            break;
        }
        const char* entry = block + inBlock;
        const std::uint32_t number = loadU32(entry);
        const std::string_view prefix(entry + 4, kKeyPrefixSize);
        if (std::int64_t{number} >= records) {
            faults.push_back(
                format("entry %u names record %u, past the end of the data file", k, number));
            continue;
        }
        // emplace keeps the first owner, so the message can name both: if entries 2 and 7 name
        // record 4, the stored value is 3 and yields entry 2.
        if (auto [it, fresh] = owner.emplace(number, std::int64_t{k} + 1); !fresh) {
            faults.push_back(format("entries %lld and %u both name record %u",
                                    static_cast<long long>(it->second - 1), k, number));
            continue;
        }
        (void)data.readAt(std::int64_t{number} * r, record.data(), record.size());  // in range
        const std::string_view key = recordKey(record);
        if (key.empty()) {
            faults.push_back(format("entry %u: record %u has an empty key", k, number));
        } else if (key.size() >= record.size() - 1) {
            // The ending zero must precede the last byte: in a 288-byte record a 286-byte key
            // passes, one of 287 does not.
            faults.push_back(format(
                "entry %u: the key of record %u is not ended before its inUse byte", k, number));
        }
        if (record.back() != 1) {
            faults.push_back(format("entry %u: record %u has inUse byte %d, not 1", k, number,
                                    static_cast<unsigned char>(record.back())));
        }
        // Capitals are folded here, so the prefix "SMIT" matches the key "Smithson"; a key shorter
        // than four bytes needs a prefix that ends at the same length.
        if (compareKeyPrefixes(prefix, key) != 0 ||
            prefix.substr(0, prefix.find('\0')).size() != std::min(key.size(), kKeyPrefixSize)) {
            faults.push_back(
                format("entry %u: prefix \"%s\" does not match the key \"%s\" of record %u", k,
                       printable(prefix.substr(0, prefix.find('\0'))).c_str(),
                       printable(key).c_str(), number));
        }
        if (k > 0) {
            // Comparing neighbours is enough, because strictly rising keys cannot repeat; "Adam"
            // followed by "adam" counts as the same key.
            const int order = compareKeys(previousKey, key);
            if (order == 0) {
                faults.push_back(format("entries %u and %u have the same key \"%s\"", k - 1, k,
                                        printable(key).c_str()));
            } else if (order > 0) {
                faults.push_back(
                    format("entry %u: key \"%s\" sorts before the key \"%s\" of entry %u", k,
                           printable(key).c_str(), printable(previousKey).c_str(), k - 1));
            }
        }
        // Copied because key is a view into record, which the next read overwrites.
        previousKey.assign(key);
    }

    // The free chain, from the record freed last.
    std::uint32_t next = result.freeHead;
    // Ends even on a damaged chain, since each step claims a record not claimed before.
    while (next != kNoFreeRecord) {
        if (std::int64_t{next} >= records) {
            faults.push_back(
                format("free chain: record %u lies past the end of the data file", next));
            break;
        }
        const auto named = owner.find(next);
        if (named != owner.end()) {
            if (named->second < 0) {
                faults.push_back(format("free chain loops back to record %u", next));
            } else {
                faults.push_back(format("free chain: record %u is named by entry %lld", next,
                                        static_cast<long long>(named->second - 1)));
            }
            break;
        }
        // Claimed before its link is followed, so a chain 5, 2, 5 is caught at the second 5.
        owner.emplace(next, -1);
        ++result.freeRecords;
        (void)data.readAt(std::int64_t{next} * r, record.data(), record.size());  // in range
        if (record.back() != 0) {
            faults.push_back(format("free chain: record %u has inUse byte %d, not 0", next,
                                    static_cast<unsigned char>(record.back())));
        }
        // A freed record's first four bytes hold the link to the next one, in place of the start
        // of its key.
        next = loadU32(record.data());
    }

    // Records that neither an entry nor the chain names.
    std::uint32_t lost = 0;
    std::int64_t firstLost = -1;
    for (std::int64_t m = 0; m < records; ++m) {
        // With five records, entries naming 0, 1 and 3 and a chain holding 2, one record is lost
        // and the first is 4. Records behind a point where the chain walk stopped count here too,
        // unless an entry names them.
        if (owner.find(static_cast<std::uint32_t>(m)) == owner.end()) {
            ++lost;
            if (firstLost < 0) {
                firstLost = m;
            }
        }
    }
    if (lost > 0) {
        faults.push_back(
            format("%u record(s) neither in the index nor on the free chain (first: %lld)", lost,
                   static_cast<long long>(firstLost)));
    }
    return result;
}

}  // namespace zv::gateway::store
