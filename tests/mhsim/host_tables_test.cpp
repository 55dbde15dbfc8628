// The header records of a new mail root's tables, byte by byte (what is
// registered in them is tested with the registration itself, tests/config).
#include "sim/mhsim/host_tables.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

TEST(HostTables, HeadersHoldOnlyTheVersionLetterAndTheSlotCount) {
    std::string netdir(128, '\0');
    netdir[117] = 'F';
    EXPECT_EQ(netdirHeaderRecord('F'), netdir);

    std::string netmgr(128, '\0');
    netmgr[10] = '\x02';
    netmgr[11] = '\x01';
    EXPECT_EQ(netmgrHeader(0x0102), netmgr);
}

}  // namespace
}  // namespace zv::sim
