// Record layouts and host registration for NETDIR.TAB and NETMGR.QUE.
#include "sim/mhsim/host_tables.h"

#include "common/fixed_text.h"
#include "common/path_rules.h"

namespace zv::sim {

namespace {

constexpr int kHostEntryType = 4;
constexpr std::size_t kNameWidth = 8;

void putWord(std::string& record, std::size_t offset, std::uint16_t value) {
    record[offset] = static_cast<char>(value & 0xFF);
    record[offset + 1] = static_cast<char>(value >> 8);
}

std::uint16_t getWord(const std::string& bytes, std::size_t offset) {
    if (offset + 2 > bytes.size()) {
        return 0;
    }
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

// The zero-terminated name at the start of a record, at most 8 bytes.
std::string recordName(const std::string& record) {
    std::string name = common::cutToWidth(record, kNameWidth);
    return name.substr(0, name.find('\0'));
}

std::string upperName(const std::string& hostName) {
    return common::toUpperAscii(common::cutToWidth(hostName, kNameWidth));
}

// (type, name) order of NETDIR.TAB: type as a signed byte, then the name
// without regard to case.
int compareEntry(const std::string& record, const std::string& name) {
    int type = static_cast<signed char>(record[0]);
    if (type != kHostEntryType) {
        return type < kHostEntryType ? -1 : 1;
    }
    return common::toUpperAscii(recordName(record.substr(1))).compare(name);
}

}  // namespace

std::string netdirHeaderRecord(char versionLetter) {
    std::string record(kNetdirRecordSize, '\0');
    record[kNetdirVersionOffset] = versionLetter;
    return record;
}

std::string netdirHostEntry(const std::string& hostName, const std::string& description) {
    std::string record(kNetdirRecordSize, '\0');
    record[0] = static_cast<char>(kHostEntryType);
    record.replace(1, upperName(hostName).size(), upperName(hostName));
    std::string text = common::cutToWidth(description, kNetdirRecordSize - 13);
    record.replace(12, text.size(), text);
    return record;
}

std::string netmgrHeader(std::uint16_t slotCount) {
    std::string header(kNetmgrHeaderSize, '\0');
    putWord(header, kNetmgrSlotCountOffset, slotCount);
    return header;
}

std::string netmgrGatewaySlot(const std::string& hostName, std::uint16_t slotNumber) {
    std::string slot(kNetmgrSlotSize, '\0');
    slot.replace(0, upperName(hostName).size(), upperName(hostName));
    putWord(slot, 9, slotNumber);
    slot[13] = 4;
    slot[14] = 1;
    slot[15] = 1;
    slot[18] = 'F';
    putWord(slot, 113, 15);
    putWord(slot, 330, 1);
    putWord(slot, 382, 0xB0B1);
    return slot;
}

std::string withNetdirHost(const std::string& table, const std::string& hostName, bool* added) {
    *added = false;
    std::string name = upperName(hostName);
    std::size_t records = table.size() / kNetdirRecordSize;
    std::size_t insertAt = records;
    for (std::size_t i = 1; i < records; ++i) {
        int order = compareEntry(table.substr(i * kNetdirRecordSize, kNetdirRecordSize), name);
        if (order == 0) {
            return table;
        }
        if (order > 0) {
            insertAt = i;
            break;
        }
    }
    std::string result = table.substr(0, records * kNetdirRecordSize);
    if (result.empty()) {
        result = netdirHeaderRecord('\0');
        insertAt = 1;
    }
    result.insert(insertAt * kNetdirRecordSize, netdirHostEntry(name, kGatewayDescription));
    *added = true;
    return result;
}

std::string withNetmgrHost(const std::string& table, const std::string& hostName, bool* added) {
    *added = false;
    std::string name = upperName(hostName);
    std::string result = table;
    if (result.size() < kNetmgrHeaderSize) {
        result.resize(kNetmgrHeaderSize, '\0');
    }
    std::uint16_t count = getWord(result, kNetmgrSlotCountOffset);
    std::uint16_t freeSlot = 0;
    for (std::uint16_t k = 1; k <= count; ++k) {
        std::size_t offset = kNetmgrHeaderSize + (k - 1) * kNetmgrSlotSize;
        if (offset + kNetmgrSlotSize > result.size()) {
            break;
        }
        std::string slotName = recordName(result.substr(offset, kNetmgrSlotSize));
        if (common::equalsIgnoreCase(slotName, name)) {
            return table;
        }
        if (slotName.empty() && k > 1 && freeSlot == 0) {
            freeSlot = k;
        }
    }
    if (freeSlot == 0) {
        freeSlot = ++count;
        putWord(result, kNetmgrSlotCountOffset, count);
    }
    std::size_t offset = kNetmgrHeaderSize + (freeSlot - 1) * kNetmgrSlotSize;
    if (result.size() < offset + kNetmgrSlotSize) {
        result.resize(offset + kNetmgrSlotSize, '\0');
    }
    result.replace(offset, kNetmgrSlotSize, netmgrGatewaySlot(name, freeSlot));
    *added = true;
    return result;
}

}  // namespace zv::sim
