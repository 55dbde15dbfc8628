// Header records of a new mail root's NETDIR.TAB and NETMGR.QUE.
#include "sim/mhsim/host_tables.h"

namespace zv::sim {

std::string netdirHeaderRecord(char versionLetter) {
    std::string record(kNetdirRecordSize, '\0');
    record[kNetdirVersionOffset] = versionLetter;
    return record;
}

std::string netmgrHeader(std::uint16_t slotCount) {
    std::string header(mhs::kNetmgrHeaderSize, '\0');
    header[mhs::kNetmgrSlotCountOffset] = static_cast<char>(slotCount & 0xFF);
    header[mhs::kNetmgrSlotCountOffset + 1] = static_cast<char>(slotCount >> 8);
    return header;
}

}  // namespace zv::sim
