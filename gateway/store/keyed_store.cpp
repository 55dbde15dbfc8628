// The keyed record store. Positioning is a binary search over 256-entry index
// blocks followed by a scan that skips whole blocks by their last entry; a
// data record is read only when an entry's 4-byte key prefix matches, and
// among entries with the same prefix a binary search reads only the records
// it probes. Index blocks once read stay in memory while the index length is
// unchanged, and so do the keys of the records met in such runs; an insertion
// or removal rewrites the moved index tail from there in one write.
#include "gateway/store/keyed_store.h"

#include <algorithm>
#include <cstring>

#include "gateway/store/record_fields.h"
#include "platform/ascii_case.h"
#include "platform/lock_wait.h"

namespace zv::gateway::store {

namespace {

using platform::Access;
using platform::DosFile;
using platform::Sharing;

std::string_view prefixOf(const char* entry) {
    return {entry + 4, kKeyPrefixSize};
}

// The most record keys one store remembers; past it they are forgotten and
// learnt again.
constexpr std::size_t kKeyCacheLimit = 65536;

// The index lock is waited for a minute at most, tried about every millisecond.
constexpr double kLockWaitSeconds = 60.0;
constexpr double kLockPauseTicks = 0.02;

// Index changes made through any store object of this process, so that a
// second object open on the same files drops what it has cached.
std::uint64_t indexChanges = 0;

}  // namespace

std::string_view recordKey(std::string_view record) {
    const auto end = record.find('\0');
    return end == std::string_view::npos ? record : record.substr(0, end);
}

int compareKeys(std::string_view a, std::string_view b) {
    return platform::compareLowerFolded(a, b, std::max(a.size(), b.size()) + 1);
}

int compareKeyPrefixes(std::string_view a, std::string_view b) {
    return platform::compareLowerFolded(a, b, kKeyPrefixSize);
}

std::string keyPrefix(std::string_view key) {
    std::string prefix(kKeyPrefixSize, '\0');
    const std::string_view text = recordKey(key);
    std::copy_n(text.begin(), std::min(text.size(), kKeyPrefixSize), prefix.begin());
    return prefix;
}

bool KeyedStore::create(const std::string& basePath, std::uint16_t recordLength,
                        std::uint16_t creationParameter) {
    close();
    if (recordLength < kMinRecordLength) {
        return false;
    }
    const std::string indexPath = basePath + kIndexExtension;
    const std::string dataPath = basePath + kDataExtension;
    {
        DosFile created = platform::createFile(indexPath);
        if (!created.isOpen()) {
            return false;
        }
        (void)created.close();  // empty: nothing written
    }
    indexFile_ = platform::openFile(indexPath, Access::ReadWrite, Sharing::DenyNone);
    if (!indexFile_.isOpen()) {
        return false;
    }
    char header[kIndexHeaderSize];
    storeU32(header, kNoFreeRecord);
    storeU16(header + 4, recordLength);
    storeU16(header + 6, creationParameter);
    bool ok = indexFile_.write(header, sizeof header);
    if (ok) {
        DosFile created = platform::createFile(dataPath);
        ok = created.isOpen();
        (void)created.close();  // empty: nothing written
    }
    if (ok) {
        dataFile_ = platform::openFile(dataPath, Access::ReadWrite, Sharing::DenyNone);
        ok = dataFile_.isOpen();
    }
    if (!ok) {
        (void)indexFile_.close();               // the half-made store is given up
        (void)platform::removeFile(indexPath);  // a new create truncates it
        close();
        return false;
    }
    recordLength_ = recordLength;
    creationParameter_ = creationParameter;
    readOnly_ = false;
    return true;
}

bool KeyedStore::open(const std::string& basePath, bool readOnly) {
    close();
    const Access access = readOnly ? Access::Read : Access::ReadWrite;
    indexFile_ = platform::openFile(basePath + kIndexExtension, access, Sharing::DenyNone);
    char fields[4];
    if (!indexFile_.isOpen() || indexFile_.readAt(4, fields, sizeof fields) != 4) {
        close();
        return false;
    }
    dataFile_ = platform::openFile(basePath + kDataExtension, access, Sharing::DenyNone);
    if (!dataFile_.isOpen() || loadU16(fields) < kMinRecordLength) {
        close();
        return false;
    }
    recordLength_ = loadU16(fields);
    creationParameter_ = loadU16(fields + 2);
    readOnly_ = readOnly;
    return true;
}

void KeyedStore::close() {
    // Each write was checked where it was made; a close tells nothing more.
    (void)indexFile_.close();
    (void)dataFile_.close();
    indexFile_ = DosFile();
    dataFile_ = DosFile();
    dropIndexCache();
    entries_.reset();
    entriesCapacity_ = 0;
    blockLoaded_.clear();
    keyCache_.clear();
    entryCount_ = 0;
}

bool KeyedStore::isOpen() const {
    return indexFile_.isOpen() && dataFile_.isOpen();
}

bool KeyedStore::usable() {
    return isOpen() && recordLength_ >= kMinRecordLength;
}

std::uint32_t KeyedStore::count() {
    if (!indexFile_.isOpen()) {
        return 0;
    }
    const auto length = indexFile_.length();
    if (!length || *length <= 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(*length) - 1u) / 8u;
}

bool KeyedStore::refreshIndex() {
    const auto length = indexFile_.length();
    if (!length) {
        return false;
    }
    if (*length == cachedIndexLength_ && indexChangesSeen_ == indexChanges) {
        return true;
    }
    const std::int64_t whole =
        *length >= static_cast<std::int64_t>(kIndexHeaderSize)
            ? (*length - static_cast<std::int64_t>(kIndexHeaderSize)) / kIndexEntrySize
            : 0;
    entryCount_ = static_cast<std::uint32_t>(std::min<std::int64_t>(whole, 0x0FFFFFFF));
    entriesCapacity_ = std::max<std::size_t>(entryCount_ * kIndexEntrySize, kIndexBlockSize);
    entries_.reset(new char[entriesCapacity_]);
    keyCache_.clear();
    blockLoaded_.assign((entryCount_ + kEntriesPerBlock - 1) / kEntriesPerBlock, false);
    cachedIndexLength_ = *length;
    indexChangesSeen_ = indexChanges;
    return true;
}

bool KeyedStore::indexWellFormed() const {
    return cachedIndexLength_ ==
           static_cast<std::int64_t>(kIndexHeaderSize + entryCount_ * kIndexEntrySize);
}

// Makes blocks [firstBlock, endBlock) available, reading each run of missing
// blocks with one read.
bool KeyedStore::loadBlocks(std::uint32_t firstBlock, std::uint32_t endBlock) {
    endBlock = std::min<std::uint32_t>(endBlock, static_cast<std::uint32_t>(blockLoaded_.size()));
    std::uint32_t block = firstBlock;
    while (block < endBlock) {
        if (blockLoaded_[block]) {
            ++block;
            continue;
        }
        std::uint32_t runEnd = block;
        while (runEnd < endBlock && !blockLoaded_[runEnd]) {
            ++runEnd;
        }
        const std::size_t from = static_cast<std::size_t>(block) * kIndexBlockSize;
        const std::size_t to = std::min<std::size_t>(
            static_cast<std::size_t>(runEnd) * kIndexBlockSize, entryCount_ * kIndexEntrySize);
        const long got = indexFile_.readAt(static_cast<std::int64_t>(kIndexHeaderSize + from),
                                           entries_.get() + from, to - from);
        if (got != static_cast<long>(to - from)) {
            dropIndexCache();  // the file changed under us
            return false;
        }
        for (std::uint32_t b = block; b < runEnd; ++b) {
            blockLoaded_[b] = true;
        }
        block = runEnd;
    }
    return true;
}

bool KeyedStore::readRecord(std::uint32_t recordNumber, std::string& record) {
    record.assign(recordLength_, '\0');
    const long got = dataFile_.readAt(static_cast<std::int64_t>(recordNumber) * recordLength_,
                                      record.data(), recordLength_);
    return got == static_cast<long>(recordLength_);
}

bool KeyedStore::writeRecord(std::uint32_t recordNumber, const std::string& record) {
    if (const auto known = keyCache_.find(recordNumber); known != keyCache_.end()) {
        known->second = recordKey(record);
    }
    return dataFile_.writeAt(static_cast<std::int64_t>(recordNumber) * recordLength_, record.data(),
                             recordLength_);
}

bool KeyedStore::readHeader(char header[kIndexHeaderSize]) {
    return indexFile_.readAt(0, header, kIndexHeaderSize) == static_cast<long>(kIndexHeaderSize);
}

bool KeyedStore::writeHeader(const char header[kIndexHeaderSize]) {
    return indexFile_.writeAt(0, header, kIndexHeaderSize);
}

// Finds the entry with the key, or the place where it belongs. The records
// of entries whose prefix matches are read into `scratch`; on a hit it holds
// the record found.
bool KeyedStore::locate(std::string_view key, Position& position, std::string& scratch) {
    if (!refreshIndex()) {
        return false;
    }
    const std::uint32_t n = entryCount_;
    const std::uint32_t blocks = static_cast<std::uint32_t>(blockLoaded_.size());
    auto blockEnd = [n](std::uint32_t block) {
        return std::min<std::uint32_t>((block + 1) * kEntriesPerBlock, n);
    };

    // Binary search over the blocks.
    std::uint32_t lo = 0;
    std::uint32_t hi = blocks;
    bool havePrevious = false;
    std::uint32_t previous = 0;
    for (;;) {
        const std::uint32_t mid = (lo + hi) / 2;
        if (havePrevious && mid == previous) {
            break;
        }
        havePrevious = true;
        previous = mid;
        if (mid >= blocks) {
            break;
        }
        if (!loadBlocks(mid, mid + 1)) {
            return false;
        }
        const std::uint32_t first = mid * kEntriesPerBlock;
        if (compareKeyPrefixes(key, prefixOf(entryAt(blockEnd(mid) - 1))) > 0) {
            lo = mid;
            continue;
        }
        if (compareKeyPrefixes(key, prefixOf(entryAt(first))) > 0) {
            // Every entry before this block is below the key as well.
            lo = mid;
            break;
        }
        hi = mid;
    }

    // Scan from block lo, skipping blocks that end below the key.
    std::uint32_t i = lo * kEntriesPerBlock;
    while (i < n) {
        if (i % kEntriesPerBlock == 0) {
            const std::uint32_t block = i / kEntriesPerBlock;
            if (!loadBlocks(block, block + 1)) {
                return false;
            }
            if (compareKeyPrefixes(key, prefixOf(entryAt(blockEnd(block) - 1))) > 0) {
                i = blockEnd(block);
                continue;
            }
        }
        const char* entry = entryAt(i);
        const int byPrefix = compareKeyPrefixes(key, prefixOf(entry));
        if (byPrefix > 0) {
            ++i;
            continue;
        }
        if (byPrefix == 0) {
            return locateAmongEqualPrefixes(key, i, position, scratch);
        }
        position = {i, false, 0};
        return true;
    }
    position = {n, false, 0};
    return true;
}

// The entries from `first` on that share the key's prefix are in full-key
// order, so the key's place among them is found by binary search, reading
// only the records probed: O(log n) record reads where many keys share their
// first four characters. The end of that run is found first by the prefixes
// alone, galloping from `first` so that a short run costs no index beyond
// the entry after it. On an index that is not sorted both searches still end
// after O(log n) probes; only their answer is then arbitrary.
bool KeyedStore::locateAmongEqualPrefixes(std::string_view key, std::uint32_t first,
                                          Position& position, std::string& scratch) {
    const std::uint32_t n = entryCount_;
    auto entry = [this](std::uint32_t i) -> const char* {
        const std::uint32_t block = i / kEntriesPerBlock;
        return loadBlocks(block, block + 1) ? entryAt(i) : nullptr;
    };

    // [first, inside] share the prefix; `outside` does not, or is n.
    std::uint32_t inside = first;
    std::uint32_t outside = n;
    for (std::uint32_t step = 1; first + step < n; step *= 2) {
        const char* probe = entry(first + step);
        if (probe == nullptr) {
            return false;
        }
        if (compareKeyPrefixes(key, prefixOf(probe)) != 0) {
            outside = first + step;
            break;
        }
        inside = first + step;
    }
    while (outside - inside > 1) {
        const std::uint32_t mid = inside + (outside - inside) / 2;
        const char* probe = entry(mid);
        if (probe == nullptr) {
            return false;
        }
        (compareKeyPrefixes(key, prefixOf(probe)) == 0 ? inside : outside) = mid;
    }

    bool stale = false;
    if (!searchRun(key, first, outside, position, scratch, stale)) {
        return false;
    }
    if (stale) {
        // A remembered key no longer matched its record: search again from the records.
        keyCache_.clear();
        return searchRun(key, first, outside, position, scratch, stale);
    }
    return true;
}

// The first entry of [first, end) whose key is not below the sought one. The
// keys of a run of more than one entry are remembered, so that later
// searches read only the record they hit (a lone entry is read anyway); a hit
// on a remembered key reads the record and sets `stale` when its key is no
// longer the sought one.
bool KeyedStore::searchRun(std::string_view key, std::uint32_t first, std::uint32_t end,
                           Position& position, std::string& scratch, bool& stale) {
    const bool remember = end - first > 1;
    std::uint32_t lo = first;
    std::uint32_t hi = end;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const std::uint32_t block = mid / kEntriesPerBlock;
        if (!loadBlocks(block, block + 1)) {
            return false;
        }
        const std::uint32_t recordNumber = loadU32(entryAt(mid));
        const auto known = remember ? keyCache_.find(recordNumber) : keyCache_.end();
        const bool remembered = known != keyCache_.end();
        std::string_view probeKey;
        if (remembered) {
            probeKey = known->second;
        } else {
            readRecord(recordNumber, scratch);
            probeKey = recordKey(scratch);
            if (remember) {
                if (keyCache_.size() >= kKeyCacheLimit) {
                    keyCache_.clear();
                }
                keyCache_.emplace(recordNumber, probeKey);
            }
        }
        const int byKey = compareKeys(key, probeKey);
        if (byKey == 0) {
            if (remembered) {
                readRecord(recordNumber, scratch);
                stale = compareKeys(key, recordKey(scratch)) != 0;
            }
            position = {mid, true, recordNumber};
            return true;
        }
        if (byKey > 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    position = {lo, false, 0};
    return true;
}

bool KeyedStore::readAt(std::uint32_t position, std::string& record) {
    if (!usable()) {
        return false;
    }
    record.assign(recordLength_, '\0');
    if (!refreshIndex()) {
        return false;
    }
    std::uint32_t recordNumber = 0;
    if (position < entryCount_) {
        const std::uint32_t block = position / kEntriesPerBlock;
        if (!loadBlocks(block, block + 1)) {
            return false;
        }
        recordNumber = loadU32(entryAt(position));
    } else {
        // Past the whole entries: only a cut-short last entry may still name a record.
        char number[4];
        const std::int64_t offset =
            static_cast<std::int64_t>(kIndexHeaderSize) + std::int64_t{position} * kIndexEntrySize;
        if (indexFile_.readAt(offset, number, sizeof number) != 4) {
            return false;
        }
        recordNumber = loadU32(number);
    }
    readRecord(recordNumber, record);
    return true;
}

bool KeyedStore::find(std::string_view key, std::string& record) {
    if (!usable()) {
        return false;
    }
    key = recordKey(key);
    Position position;
    if (key.empty() || !locate(key, position, record) || !position.found) {
        record.assign(recordLength_, '\0');
        return false;
    }
    return true;
}

bool KeyedStore::put(std::string& record) {
    if (!usable() || readOnly_ || record.size() != recordLength_) {
        return false;
    }
    const std::string_view key = recordKey(std::string_view(record).substr(0, recordLength_ - 1));
    if (key.empty() || key.size() >= static_cast<std::size_t>(recordLength_ - 1)) {
        return false;  // empty, or not ended before the inUse byte
    }
    record[recordLength_ - 1] = 1;
    if (!refreshIndex() || !indexWellFormed()) {
        return false;
    }
    std::string scratch;
    Position position;
    if (!locate(key, position, scratch)) {
        return false;
    }
    if (position.found) {
        return scratch == record || writeRecord(position.recordNumber, record);
    }

    // A new record: the most recently freed slot, else the end of the data file.
    char header[kIndexHeaderSize];
    const auto dataLength = dataFile_.length();
    if (!readHeader(header) || !dataLength) {
        return false;
    }
    const std::int64_t length = recordLength_;
    const std::uint32_t freeHead = loadU32(header);
    std::uint32_t recordNumber = 0;
    bool reused = false;
    if (freeHead != kNoFreeRecord && (std::int64_t{freeHead} + 1) * length <= *dataLength) {
        // A slot that is not marked free means a broken chain: drop the chain.
        if (readRecord(freeHead, scratch) && scratch[recordLength_ - 1] == 0) {
            storeU32(header, loadU32(scratch.data()));
            if (!writeRecord(freeHead, record) || !writeHeader(header)) {
                return false;
            }
            recordNumber = freeHead;
            reused = true;
        }
    }
    if (!reused) {
        if (freeHead != kNoFreeRecord) {
            storeU32(header, kNoFreeRecord);
            if (!writeHeader(header)) {
                return false;
            }
        }
        const std::int64_t next = *dataLength / length;
        if (next >= std::int64_t{kNoFreeRecord}) {
            return false;
        }
        recordNumber = static_cast<std::uint32_t>(next);
        if (!writeRecord(recordNumber, record)) {
            return false;
        }
    }
    return insertEntry(position.index, recordNumber, key);
}

bool KeyedStore::remove(std::string_view key) {
    if (!usable() || readOnly_) {
        return false;
    }
    key = recordKey(key);
    if (key.empty() || !refreshIndex() || !indexWellFormed()) {
        return false;
    }
    std::string scratch;
    Position position;
    if (!locate(key, position, scratch) || !position.found) {
        return false;
    }
    const auto dataLength = dataFile_.length();
    const std::int64_t length = recordLength_;
    if (!dataLength || (std::int64_t{position.recordNumber} + 1) * length > *dataLength) {
        return false;
    }
    char header[kIndexHeaderSize];
    if (!readHeader(header)) {
        return false;
    }
    std::memcpy(scratch.data(), header, 4);  // the old head becomes this record's next
    storeU32(header, position.recordNumber);
    scratch[recordLength_ - 1] = 0;
    if (!writeHeader(header) || !writeRecord(position.recordNumber, scratch)) {
        return false;
    }
    return removeEntry(position.index);
}

bool KeyedStore::insertEntry(std::uint32_t index, std::uint32_t recordNumber,
                             std::string_view key) {
    const std::uint32_t n = entryCount_;
    if (!loadBlocks(index / kEntriesPerBlock, static_cast<std::uint32_t>(blockLoaded_.size()))) {
        return false;
    }
    const std::size_t used = std::size_t{n} * kIndexEntrySize;
    if (used + kIndexEntrySize > entriesCapacity_) {
        const std::size_t capacity = std::max(entriesCapacity_ * 2, used + kIndexBlockSize);
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), entries_.get(), used);
        entries_ = std::move(grown);
        entriesCapacity_ = capacity;
    }
    char* at = entries_.get() + std::size_t{index} * kIndexEntrySize;
    std::memmove(at + kIndexEntrySize, at, used - std::size_t{index} * kIndexEntrySize);
    storeU32(at, recordNumber);
    const std::string prefix = keyPrefix(key);
    std::memcpy(at + 4, prefix.data(), kKeyPrefixSize);

    // The moved tail and the new entry go out in one write.
    entryCount_ = n + 1;
    blockLoaded_.resize((entryCount_ + kEntriesPerBlock - 1) / kEntriesPerBlock, true);
    const std::int64_t offset =
        static_cast<std::int64_t>(kIndexHeaderSize) + std::int64_t{index} * kIndexEntrySize;
    if (!indexFile_.writeAt(offset, at, (entryCount_ - index) * kIndexEntrySize)) {
        dropIndexCache();
        return false;
    }
    cachedIndexLength_ += kIndexEntrySize;
    indexChangesSeen_ = ++indexChanges;
    return true;
}

bool KeyedStore::removeEntry(std::uint32_t index) {
    const std::uint32_t n = entryCount_;
    if (!loadBlocks(index / kEntriesPerBlock, static_cast<std::uint32_t>(blockLoaded_.size()))) {
        return false;
    }
    char* at = entries_.get() + std::size_t{index} * kIndexEntrySize;
    const std::size_t tail = std::size_t{n - index - 1} * kIndexEntrySize;
    std::memmove(at, at + kIndexEntrySize, tail);
    entryCount_ = n - 1;
    blockLoaded_.resize((entryCount_ + kEntriesPerBlock - 1) / kEntriesPerBlock);
    const std::int64_t offset =
        static_cast<std::int64_t>(kIndexHeaderSize) + std::int64_t{index} * kIndexEntrySize;
    const std::int64_t newLength =
        static_cast<std::int64_t>(kIndexHeaderSize) + std::int64_t{entryCount_} * kIndexEntrySize;
    if ((tail > 0 && !indexFile_.writeAt(offset, at, tail)) || !indexFile_.truncate(newLength)) {
        dropIndexCache();
        return false;
    }
    cachedIndexLength_ = newLength;
    indexChangesSeen_ = ++indexChanges;
    return true;
}

bool KeyedStore::lock() {
    if (!indexFile_.isOpen() || readOnly_) {
        return true;
    }
    // Waits while another process holds the region; a lock that cannot be had
    // within a minute counts as taken, as any other lock error does.
    (void)platform::waitForLock([this] { return indexFile_.lockRegion(0, 1); }, kLockWaitSeconds,
                                kLockPauseTicks);
    dropIndexCache();
    return true;
}

bool KeyedStore::unlock() {
    if (indexFile_.isOpen()) {
        return indexFile_.unlockRegion(0, 1);
    }
    return true;
}

}  // namespace zv::gateway::store
