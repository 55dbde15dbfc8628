// NETDIR.TAB and NETMGR.QUE lookups and updates. Lookups take no lock; each
// update takes its table's lock file, waiting about a minute (1080 ticks of
// the standard clock) for it and then going on without it. Read errors inside
// an update end its scan as if the end of the file had been reached; a write
// that fails ends the update and makes it report failure.
#include "mhs/host_registration.h"

#include <cstdio>

#include "common/fixed_text.h"
#include "common/site_names.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/lock_wait.h"

namespace zv::mhs {

namespace {

using platform::DosFile;

constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kNetmgrNameWidth = 9;
constexpr std::size_t kDescriptionOffset = 12;
// The lock is waited for 1080 standard ticks in real time, tried every tick.
constexpr double kLockWaitSeconds = 1080 / platform::kTicksPerSecond;
constexpr double kLockPauseTicks = 1.0;
constexpr std::int64_t kCoarseStep = 20;

// A lock file of the shared-table convention, held while the object lives.
class TableLock {
  public:
    TableLock(const std::string& mailRoot, const std::string& resource)
        : path_(common::lockDirectoryOf(mailRoot) + resource + ".LCK") {
        // Only a lock file another program holds is waited for; any other
        // error (no ZVCFG directory, say) goes on without the lock at once.
        (void)platform::waitForLock(
            [this] {
                int error = 0;
                file_ = platform::createFile(path_, platform::Sharing::Exclusive,
                                             platform::Visibility::Normal, &error);
                return file_.isOpen() || (error != platform::kDosSharingViolation &&
                                          error != platform::kDosLockViolation);
            },
            kLockWaitSeconds, kLockPauseTicks);
    }
    ~TableLock() {
        if (file_.isOpen()) {
            (void)file_.close();  // a lock file: nothing written
        }
        (void)platform::removeFile(path_);  // a lock file left behind is taken over after the wait
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

  private:
    std::string path_;
    DosFile file_;
};

std::string zeroTerminated(const std::string& bytes, std::size_t offset, std::size_t width) {
    std::string field = common::cutToWidth(std::string_view(bytes).substr(offset), width);
    return field.substr(0, field.find('\0'));
}

// The name of a NETDIR.TAB record: bytes 1 to 8, byte 9 taken as the terminator.
std::string netdirName(const std::string& record) {
    return zeroTerminated(record, 1, kNameWidth);
}

// <0, 0, >0: the record below, equal to or above the key (type signed, then name).
int compareRecord(const std::string& record, int type, const std::string& name) {
    int recordType = static_cast<signed char>(record[0]);
    if (recordType != type) {
        return recordType < type ? -1 : 1;
    }
    return platform::compareUpperFolded(netdirName(record), name);
}

void putWord(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

std::uint16_t getWord(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

// Reads one whole record at the offset; false on a short read or an error.
bool readRecordAt(DosFile& file, std::int64_t offset, std::string& record, std::size_t size) {
    record.assign(size, '\0');
    return file.seek(offset) && file.read(record.data(), size) == static_cast<long>(size);
}

bool writeRecordAt(DosFile& file, std::int64_t offset, const std::string& record) {
    return file.seek(offset) && file.write(record);
}

std::string cutName(const std::string& name) {
    return platform::upperAscii(common::cutToWidth(name, kNameWidth));
}

}  // namespace

std::string netdirPath(const std::string& mailRoot) {
    return common::publicOf(mailRoot) + common::kNetdirFile;
}

std::string netmgrPath(const std::string& mailRoot) {
    return common::publicOf(mailRoot) + common::kNetmgrFile;
}

std::string netdirHostEntry(const std::string& hostName, const std::string& description) {
    std::string record(kNetdirRecordSize, '\0');
    record[0] = static_cast<char>(kHostEntryType);
    std::string name = cutName(hostName);
    record.replace(1, name.size(), name);
    std::string text = common::cutToWidth(description, kNetdirRecordSize - kDescriptionOffset - 1);
    record.replace(kDescriptionOffset, text.size(), text);
    return record;
}

std::string netmgrGatewaySlot(const std::string& hostName, std::uint16_t slotNumber) {
    std::string slot(kNetmgrSlotSize, '\0');
    std::string name = cutName(hostName);
    slot.replace(0, name.size(), name);
    putWord(slot, kNetmgrSlotNumberOffset, slotNumber);
    slot[13] = 4;
    slot[14] = 1;
    slot[15] = 1;
    slot[18] = 'F';
    putWord(slot, 113, 15);
    putWord(slot, 330, 1);
    putWord(slot, 382, 0xB0B1);
    return slot;
}

std::optional<std::string> findNetdirEntry(const std::string& mailRoot, int type,
                                           const std::string& name) {
    std::string key = common::cutToWidth(name, kNameWidth);
    DosFile file = platform::openFile(netdirPath(mailRoot), platform::Access::Read);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    std::optional<std::int64_t> length = file.length();
    if (!length) {
        return std::nullopt;
    }
    std::int64_t lo = 0;
    std::int64_t hi = *length / static_cast<std::int64_t>(kNetdirRecordSize);
    std::int64_t previous = 0;
    std::string record;
    for (;;) {
        std::int64_t mid = (lo + hi) / 2;
        if (mid == previous) {
            return std::nullopt;
        }
        if (!readRecordAt(file, mid * kNetdirRecordSize, record, kNetdirRecordSize)) {
            return std::nullopt;
        }
        record[9] = '\0';
        int order = compareRecord(record, type, key);
        if (order == 0) {
            return record;
        }
        (order < 0 ? lo : hi) = mid;
        previous = mid;
    }
}

bool addNetdirEntry(const std::string& mailRoot, const std::string& newRecord) {
    TableLock lock(mailRoot, "$NETDIR$");
    DosFile file = platform::openFile(netdirPath(mailRoot), platform::Access::ReadWrite);
    if (!file.isOpen()) {
        return false;
    }
    const int type = static_cast<signed char>(newRecord[0]);
    const std::string name = netdirName(newRecord);
    constexpr auto size = static_cast<std::int64_t>(kNetdirRecordSize);
    std::string record;
    auto below = [&](const std::string& r) { return compareRecord(r, type, name) < 0; };

    // Coarse scan over every 21st record, then a linear one from the last
    // position that was still below the key.
    std::int64_t remembered = size;
    std::int64_t position = size;
    for (;;) {
        remembered = position;
        std::int64_t probe = position + kCoarseStep * size;
        if (!readRecordAt(file, probe, record, kNetdirRecordSize) || !below(record)) {
            break;
        }
        position = probe + size;
    }
    std::int64_t at = remembered;
    bool found = false;
    for (;; at += size) {
        if (!readRecordAt(file, at, record, kNetdirRecordSize)) {
            break;
        }
        if (!below(record)) {
            found = true;
            break;
        }
    }
    bool written = true;
    if (!found) {
        written = writeRecordAt(file, at, newRecord);
    } else if (compareRecord(record, type, name) == 0) {
        if (record != newRecord) {
            written = writeRecordAt(file, at, newRecord);
        }
    } else {
        std::string pending = newRecord;
        for (;;) {
            if (!writeRecordAt(file, at, pending)) {
                written = false;
                break;
            }
            pending = record;
            at += size;
            if (!readRecordAt(file, at, record, kNetdirRecordSize)) {
                written = writeRecordAt(file, at, pending);
                break;
            }
        }
    }
    const bool flushed = file.flush();
    return file.close() && written && flushed;
}

std::optional<std::string> findNetmgrSlot(const std::string& mailRoot, const std::string& name) {
    DosFile file = platform::openFile(netmgrPath(mailRoot), platform::Access::Read);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    std::string header;
    if (!readRecordAt(file, 0, header, kNetmgrHeaderSize)) {
        return std::nullopt;
    }
    std::uint16_t count = getWord(header, kNetmgrSlotCountOffset);
    std::string slot(kNetmgrSlotSize, '\0');
    for (std::uint16_t k = 1; k <= count; ++k) {
        if (file.read(slot.data(), kNetmgrSlotSize) != static_cast<long>(kNetmgrSlotSize)) {
            break;
        }
        if (platform::equalsIgnoreCaseAscii(zeroTerminated(slot, 0, kNetmgrNameWidth), name)) {
            return slot;
        }
    }
    return std::nullopt;
}

bool writeNetmgrSlot(const std::string& mailRoot, std::string record) {
    TableLock lock(mailRoot, "$NETMGR$");
    DosFile file = platform::openFile(netmgrPath(mailRoot), platform::Access::ReadWrite);
    if (!file.isOpen()) {
        return false;
    }
    const std::string name = zeroTerminated(record, 0, kNetmgrNameWidth);
    auto slotOffset = [](std::uint16_t k) {
        return static_cast<std::int64_t>(kNetmgrHeaderSize + (k - 1) * kNetmgrSlotSize);
    };
    auto finish = [&](std::uint16_t k) {
        putWord(record, kNetmgrSlotNumberOffset, k);
        const bool written = writeRecordAt(file, slotOffset(k), record);
        const bool flushed = file.flush();
        return file.close() && written && flushed;
    };
    if (getWord(record, kNetmgrSlotNumberOffset) == 0) {
        if (std::optional<std::string> existing = findNetmgrSlot(mailRoot, name)) {
            putWord(record, kNetmgrSlotNumberOffset, getWord(*existing, kNetmgrSlotNumberOffset));
        }
    }
    std::string header;
    if (!readRecordAt(file, 0, header, kNetmgrHeaderSize)) {
        return false;
    }
    std::uint16_t count = getWord(header, kNetmgrSlotCountOffset);
    std::string slot;
    if (std::uint16_t number = getWord(record, kNetmgrSlotNumberOffset); number != 0) {
        if (readRecordAt(file, slotOffset(number), slot, kNetmgrSlotSize) &&
            platform::equalsIgnoreCaseAscii(zeroTerminated(slot, 0, kNetmgrNameWidth), name)) {
            return finish(number);
        }
    }
    // A slot the count takes in but the file does not hold is free too, so a
    // count larger than the file never puts the new slot megabytes past its end.
    for (std::uint16_t k = 2; k <= count; ++k) {
        if (!readRecordAt(file, slotOffset(k), slot, kNetmgrSlotSize) || slot[0] == '\0') {
            return finish(k);
        }
    }
    ++count;
    putWord(header, kNetmgrSlotCountOffset, count);
    if (!writeRecordAt(file, 0, header)) {
        return false;
    }
    return finish(count);
}

void registerHost(const std::string& mailRoot, std::string& hostName,
                  const std::string& description) {
    hostName = platform::upperAscii(hostName);
    if (!findNetdirEntry(mailRoot, kHostEntryType, hostName)) {
        std::printf("Adding host %s to NETDIR.TAB.\n", hostName.c_str());
        // Not reported beyond the message: an entry not written is missing at
        // the next look-up, and the next registration writes it again.
        (void)addNetdirEntry(mailRoot, netdirHostEntry(hostName, description));
    }
    if (!findNetmgrSlot(mailRoot, hostName)) {
        std::printf("Adding host %s to NETMGR.QUE.\n", hostName.c_str());
        std::fflush(stdout);
        (void)writeNetmgrSlot(mailRoot, netmgrGatewaySlot(hostName, 0));  // as above
    }
}

}  // namespace zv::mhs
