// Address resolution against a small post office, and its file's round trip.
#include "sim/ccpo/address_resolver.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Builds one small post office that both tests share by value: two users, one gateway and one
// remote entry that leads to that gateway. The first test resolves addresses against it and
// compares the kind, target and gateway address of the route. The second writes it out as text,
// reads it back and checks that damaged text is refused.
PostOfficeData office() {
    PostOfficeData data;
    data.name = "ACCOUNTING";
    data.passwordHash = "sha256$1$00$00";
    // This hash differs from the office's own in its last field, so the round trip would show the
    // two being mixed up.
    data.gateways = {{"MHSGATE", "sha256$1$00$11"}};
    data.users = {"Jones, Ann", "Smith, Bob"};
    data.remotes = {{"John Smith", "MHSGATE", "JSMITH@SALES"}};
    return data;
}

TEST(AddressResolver, Table) {
    struct Case {
        const char* address;
        RouteKind kind;
        const char* target;
        const char* gatewayAddress;
    };
    // The office or gateway name is taken after the last " at ": in "jsmith@SALES (Pat at Home) at
    // mhsgate" the inner one stays in the address. Targets come back in the office's spelling,
    // while a typed gateway address keeps its own. An unknown office gives no route even for a
    // known user.
    const Case cases[] = {
        {"Jones, Ann", RouteKind::User, "Jones, Ann", ""},
        {"  jones, ann ", RouteKind::User, "Jones, Ann", ""},
        {"Smith, Bob at accounting", RouteKind::User, "Smith, Bob", ""},
        {"jsmith@SALES (Pat at Home) at mhsgate", RouteKind::Gateway, "MHSGATE",
         "jsmith@SALES (Pat at Home)"},
        {"John Smith", RouteKind::Gateway, "MHSGATE", "JSMITH@SALES"},
        {"John Smith at MHSGATE", RouteKind::Gateway, "MHSGATE", "JSMITH@SALES"},
        {"John Smith at ACCOUNTING", RouteKind::Gateway, "MHSGATE", "JSMITH@SALES"},
        {"Nobody, Zed", RouteKind::None, "", ""},
        {"Jones, Ann at OTHERPO", RouteKind::None, "", ""},
        {" at MHSGATE", RouteKind::None, "", ""},
        {"", RouteKind::None, "", ""},
    };
    const PostOfficeData data = office();
    for (const Case& c : cases) {
        const auto route = resolveAddress(data, c.address);
        // No route is an empty result, not a route of kind None, so there is nothing to
        // dereference in these cases.
        if (c.kind == RouteKind::None) {
            EXPECT_FALSE(route) << c.address;
            continue;
        }
        ASSERT_TRUE(route) << c.address;
        EXPECT_EQ(route->kind, c.kind) << c.address;
        EXPECT_EQ(route->target, c.target) << c.address;
        EXPECT_EQ(route->gatewayAddress, c.gatewayAddress) << c.address;
    }
}

TEST(PostOfficeData, RoundTripAndCutFiles) {
    const PostOfficeData data = office();
    const std::string text = serializePostOffice(data);
    std::string error;
    const auto back = parsePostOffice(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "ACCOUNTING");
    EXPECT_EQ(back->users, data.users);
    ASSERT_EQ(back->gateways.size(), 1u);
    EXPECT_EQ(back->gateways[0].passwordHash, "sha256$1$00$11");
    ASSERT_EQ(back->remotes.size(), 1u);
    EXPECT_EQ(back->remotes[0].address, "JSMITH@SALES");
    // Losing the last four bytes is enough for a refusal, so a cut file is not read as a smaller
    // post office.
    EXPECT_FALSE(parsePostOffice(text.substr(0, text.size() - 4), &error));
    EXPECT_FALSE(parsePostOffice("something else\n", &error));
}

}  // namespace
}  // namespace zv::sim
