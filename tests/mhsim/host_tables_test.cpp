// NETDIR.TAB and NETMGR.QUE records and the registration of a gateway host.
#include "sim/mhsim/host_tables.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

std::string recordAt(const std::string& table, std::size_t index) {
    return table.substr(index * kNetdirRecordSize, kNetdirRecordSize);
}

TEST(HostTables, NetdirKeepsTypeAndNameOrder) {
    bool added = false;
    std::string table = netdirHeaderRecord('F');
    EXPECT_EQ(table[117], 'F');
    table = withNetdirHost(table, "mmm", &added);
    EXPECT_TRUE(added);
    table = withNetdirHost(table, "ZED", &added);
    table = withNetdirHost(table, "AAA", &added);
    ASSERT_EQ(table.size(), 4 * kNetdirRecordSize);
    EXPECT_EQ(recordAt(table, 0), netdirHeaderRecord('F'));
    EXPECT_EQ(recordAt(table, 1), netdirHostEntry("AAA", kGatewayDescription));
    EXPECT_EQ(recordAt(table, 2), netdirHostEntry("MMM", kGatewayDescription));
    EXPECT_EQ(recordAt(table, 3), netdirHostEntry("ZED", kGatewayDescription));
    EXPECT_EQ(recordAt(table, 2).substr(0, 13), std::string("\x04MMM\0\0\0\0\0\0\0\0P", 13));

    std::string again = withNetdirHost(table, "Mmm", &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(again, table);
}

TEST(HostTables, NetmgrReusesAFreeSlotAfterTheFirstElseAppends) {
    bool added = false;
    std::string table = netmgrHeader(3) + netmgrGatewaySlot("ONE", 1) +
                        std::string(kNetmgrSlotSize, '\0') + std::string(kNetmgrSlotSize, '\0');
    table = withNetmgrHost(table, "ccmail", &added);
    EXPECT_TRUE(added);
    ASSERT_EQ(table.size(), kNetmgrHeaderSize + 3 * kNetmgrSlotSize);
    std::string slot2 = table.substr(kNetmgrHeaderSize + kNetmgrSlotSize, kNetmgrSlotSize);
    EXPECT_EQ(slot2, netmgrGatewaySlot("CCMAIL", 2));
    EXPECT_EQ(slot2.substr(9, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(slot2.substr(382, 2), "\xB1\xB0");

    table = withNetmgrHost(table, "TWO", &added);
    table = withNetmgrHost(table, "THREE", &added);
    EXPECT_TRUE(added);
    ASSERT_EQ(table.size(), kNetmgrHeaderSize + 4 * kNetmgrSlotSize);
    EXPECT_EQ(table[kNetmgrSlotCountOffset], 4);
    EXPECT_EQ(table.substr(kNetmgrHeaderSize + 3 * kNetmgrSlotSize), netmgrGatewaySlot("THREE", 4));

    std::string again = withNetmgrHost(table, "two", &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(again, table);
}

TEST(HostTables, EmptyNetmgrGetsItsFirstSlot) {
    bool added = false;
    std::string table = withNetmgrHost(netmgrHeader(0), "GW", &added);
    EXPECT_EQ(table, netmgrHeader(1) + netmgrGatewaySlot("GW", 1));
}

}  // namespace
}  // namespace zv::sim
