// The keyed record store: a pair of files BASE.ZVI (index) and BASE.ZVD (data)
// holding fixed-length records keyed by the zero-terminated text they begin
// with. The index is an 8-byte header (freeHead, recordLength,
// creationParameter) and one 8-byte entry (record number, 4-byte key prefix)
// per live record, sorted by key; the last byte of every data record is its
// inUse flag and freed records form a chain, most recently freed first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/site_names.h"
#include "platform/dos_file.h"

namespace zv::gateway::store {

inline constexpr std::uint32_t kNoFreeRecord = 0xFFFFFFFFu;
inline constexpr std::size_t kIndexHeaderSize = 8;
inline constexpr std::size_t kIndexEntrySize = 8;
inline constexpr std::size_t kKeyPrefixSize = 4;
inline constexpr std::size_t kIndexBlockSize = 2048;
inline constexpr std::size_t kEntriesPerBlock = kIndexBlockSize / kIndexEntrySize;
// Every store of the gateway is created with this parameter; the store keeps
// it in the index header and never interprets it.
inline constexpr std::uint16_t kStandardCreationParameter = 255;
// The shortest record that holds a one-character key with its zero byte and,
// once freed, the 4-byte free-chain link in front of the inUse byte.
inline constexpr std::uint16_t kMinRecordLength = 5;
using common::kDataExtension;
using common::kIndexExtension;

// The key a record begins with: its bytes up to the first zero byte (or the
// whole view when it holds none).
std::string_view recordKey(std::string_view record);

// Key order: ASCII capitals folded onto small letters, every other byte
// compared as unsigned; a key that ends first sorts first. Negative, zero or
// positive as a sorts before, equal to or after b. A zero byte inside a view
// ends the key as the end of the view does.
int compareKeys(std::string_view a, std::string_view b);
// The same rule on at most the first four characters.
int compareKeyPrefixes(std::string_view a, std::string_view b);
// The 4-byte index prefix of a key: its first four bytes, or the key, its
// zero byte and zero padding when it is shorter.
std::string keyPrefix(std::string_view key);

class KeyedStore {
  public:
    KeyedStore() = default;
    KeyedStore(KeyedStore&&) = default;
    KeyedStore& operator=(KeyedStore&&) = default;

    // Creates (or truncates) both files; the new store is open on success.
    // A record length below kMinRecordLength is refused, nothing created.
    [[nodiscard]] bool create(const std::string& basePath, std::uint16_t recordLength,
                              std::uint16_t creationParameter = kStandardCreationParameter);
    // Opens both files (deny-none; read-only when asked, for tools that only
    // look) and loads the header. Fails, closed, when either file cannot be
    // opened or the header is short, and when the record length is below
    // kMinRecordLength (a freed record's link would overrun its inUse byte).
    [[nodiscard]] bool open(const std::string& basePath, bool readOnly = false);
    void close();
    bool isOpen() const;

    std::uint16_t recordLength() const { return recordLength_; }
    std::uint16_t creationParameter() const { return creationParameter_; }

    // Number of index entries, from the index file's length.
    std::uint32_t count();
    // Record of entry `position` (key order) into `record` (resized to R
    // bytes). Fails, with R zero bytes, at the end of the index or when the
    // entry is unreadable; a record cut short by the data file's end is
    // zero-filled past it.
    bool readAt(std::uint32_t position, std::string& record);
    // Looks the key up; on success `record` holds the R-byte record,
    // otherwise R zero bytes.
    bool find(std::string_view key, std::string& record);
    // Stores the R-byte record under the key it begins with, replacing the
    // record with an equal key or adding a new one. Sets the inUse byte (the
    // last one) to 1, in the caller's record too. Fails when the record is
    // not exactly R bytes or its key is empty.
    [[nodiscard]] bool put(std::string& record);
    // Deletes the record with an equal key; false when there is none.
    [[nodiscard]] bool remove(std::string_view key);

    // Advisory one-byte region lock on the index; no operation takes it.
    bool lock();
    bool unlock();

    // The open files, for tools that inspect a store.
    platform::DosFile& indexFile() { return indexFile_; }
    platform::DosFile& dataFile() { return dataFile_; }

  private:
    struct Position {
        std::uint32_t index = 0;         // entry found, or where the key belongs
        bool found = false;              // an entry with an equal key
        std::uint32_t recordNumber = 0;  // its record, when found
    };

    platform::DosFile indexFile_;
    platform::DosFile dataFile_;
    std::uint16_t recordLength_ = 0;
    std::uint16_t creationParameter_ = 0;
    bool readOnly_ = false;

    // Index blocks read so far. They are kept while the index length stays
    // the one this store last saw and no other store object of the process
    // has changed an index since (the gateway is the only writer of its
    // stores while it runs); lock() drops them, so a caller that keeps other
    // processes out across several operations sees their earlier changes.
    std::int64_t cachedIndexLength_ = -1;
    std::uint64_t indexChangesSeen_ = 0;
    std::uint32_t entryCount_ = 0;  // whole entries in the index
    std::unique_ptr<char[]> entries_;
    std::size_t entriesCapacity_ = 0;  // bytes
    std::vector<bool> blockLoaded_;
    // Keys of data records met while searching runs of entries that share
    // their prefix, by record number; dropped with the index blocks.
    std::unordered_map<std::uint32_t, std::string> keyCache_;

    bool usable();
    bool refreshIndex();
    void dropIndexCache() { cachedIndexLength_ = -1; }
    bool indexWellFormed() const;
    bool loadBlocks(std::uint32_t firstBlock, std::uint32_t endBlock);
    const char* entryAt(std::uint32_t index) const {
        return entries_.get() + index * kIndexEntrySize;
    }
    bool locate(std::string_view key, Position& position, std::string& scratch);
    bool locateAmongEqualPrefixes(std::string_view key, std::uint32_t first, Position& position,
                                  std::string& scratch);
    bool searchRun(std::string_view key, std::uint32_t first, std::uint32_t end, Position& position,
                   std::string& scratch, bool& stale);
    bool readRecord(std::uint32_t recordNumber, std::string& record);
    bool writeRecord(std::uint32_t recordNumber, const std::string& record);
    bool readHeader(char header[kIndexHeaderSize]);
    bool writeHeader(const char header[kIndexHeaderSize]);
    bool insertEntry(std::uint32_t index, std::uint32_t recordNumber, std::string_view key);
    bool removeEntry(std::uint32_t index);
};

}  // namespace zv::gateway::store
