// The address lists of an SMF header: a field's addresses split at commas
// outside comments and braces, continuation lines joined, long addresses cut
// and long lists kept whole.
#include "gateway/inbound/address_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv::gateway::inbound {
namespace {

using Lines = std::vector<std::string>;

TEST(AddressList, Cases) {
    struct Case {
        Lines lines;
        std::vector<std::string> expected;
    } cases[] = {
        {{"To: a@X (Smith, J), b@Y {x, y}"}, {"a@X (Smith, J)", "b@Y {x, y}"}},
        {{"To: John", " Smith@WG"}, {"John Smith@WG"}},
        {{"To: a@X,", " b@Y,", "    c@Z"}, {"a@X", "b@Y", "c@Z"}},
        {{"To: a@X", "To: b@Y"}, {"a@X"}},             // only the first field
        {{"To: a (open, b"}, {"a (open, b"}},          // unbalanced comment swallows the comma
        {{"To: a ) , b } , c"}, {"a )", "b }", "c"}},  // stray closers are ignored
        {{"To: {x (y} , z"}, {"{x (y}", "z"}},         // parens are not counted in braces
        {{"To: a  \t,, ,b"}, {"a", "b"}},
        {{"To:", " a@X"}, {"a@X"}},
        {{"Cc: a"}, {}},
    };
    for (auto& c : cases) {
        std::vector<std::string> list{"stale"};
        splitAddressList(c.lines, "To:", list);
        EXPECT_EQ(list, c.expected) << c.lines[0];
    }
}

TEST(AddressList, LongAddressesAndLongLists) {
    std::vector<std::string> list;
    splitAddressList({"To: " + std::string(300, 'a')}, "To:", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], std::string(255, 'a'));

    Lines lines = {"Send-to: u0@W"};
    for (int i = 1; i < 1005; ++i) {
        lines.back() += ",";
        lines.push_back(" u" + std::to_string(i) + "@W");
    }
    splitAddressList(lines, "Send-to:", list);
    ASSERT_EQ(list.size(), 1005u);  // no recipient is left out
    EXPECT_EQ(list[1004], "u1004@W");
}

}  // namespace
}  // namespace zv::gateway::inbound
