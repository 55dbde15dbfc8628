// The empty MHS host tables that mhsim makes in a new mail root's PUBLIC
// directory: the NETDIR.TAB header record with the MHS version letter and the
// NETMGR.QUE header with its slot count. Hosts are registered in them by the
// host registration the configuration program uses too (mhs/host_registration.h).
#pragma once

#include <cstdint>
#include <string>

#include "mhs/host_registration.h"

namespace zv::sim {

using mhs::kNetdirRecordSize;
using mhs::kNetdirVersionOffset;

// The header record of NETDIR.TAB: zeros, the version letter at offset 117.
std::string netdirHeaderRecord(char versionLetter);
// The header of NETMGR.QUE: zeros, the slot count as a word at offset 10.
std::string netmgrHeader(std::uint16_t slotCount);

}  // namespace zv::sim
