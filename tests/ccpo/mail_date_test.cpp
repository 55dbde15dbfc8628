// The cc:Mail date text and the store's date form: written, read back, and
// impossible dates refused.
#include "sim/ccpo/mail_date.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Writes dates in the mail form, reads them back and compares them through the store form, which
// shows minutes but no seconds; impossible or overlong texts must be refused.
TEST(MailDate, CcMailForm) {
    const platform::DateTime midnight{1996, 1, 12, 0, 5, 0, 0};
    const platform::DateTime noon{2026, 12, 22, 12, 0, 0, 0};
    const platform::DateTime afternoon{2026, 3, 5, 13, 30, 0, 0};
    EXPECT_EQ(formatCcMailDate(midnight), "1/12/96 12:05AM");
    EXPECT_EQ(formatCcMailDate(noon), "12/22/26 12:00PM");
    EXPECT_EQ(formatCcMailDate(afternoon), "3/5/26 1:30PM");
    // The mail form keeps two year digits, so reading must put 96 in 1996 and 26 in 2026 for these
    // to agree.
    for (const auto& d : {midnight, noon, afternoon}) {
        const auto back = parseCcMailDate(formatCcMailDate(d));
        ASSERT_TRUE(back);
        EXPECT_EQ(formatStoreDate(*back), formatStoreDate(d));
    }
    // A four-digit year and a 24-hour time without AM or PM are accepted too.
    EXPECT_EQ(formatStoreDate(*parseCcMailDate("3/15/1996 10:30")), "1996-03-15 10:30");
    EXPECT_FALSE(parseCcMailDate("13/1/96 1:00PM"));
    EXPECT_FALSE(parseCcMailDate("1/1/96 13:00PM"));
    EXPECT_FALSE(parseCcMailDate("yesterday"));
    EXPECT_FALSE(parseStoreDate("2026-12-22 14:34x"));
}

}  // namespace
}  // namespace zv::sim
