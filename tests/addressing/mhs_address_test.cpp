// MHS address parse, compose and the SMF-70 short-name check.
#include "gateway/addressing/mhs_address.h"

#include <gtest/gtest.h>

namespace zv::gateway::addressing {
namespace {

// Checks how an MHS address is taken apart and put together, and which user names SMF-70 accepts.
// Each test runs a table of texts against expected results and needs no files or shared state. The
// parsing table serves two functions, since splitUserWorkgroup must agree with parseMhsAddress on
// user and workgroup.
struct ParseCase {
    std::string text;
    std::string user, workgroup, comment, braced;
};

TEST(MhsAddressTest, ParsesTheFieldsOfAnAddress) {
    // Without a user the whole address is empty, even when other parts follow. Of several comments
    // or braced parts the last one counts, and an unclosed one runs to the end of the text. Parts
    // in <> and [] are skipped with what they contain. Angle brackets nest, so (c) in "<a <b>
    // (c)>" is ignored, but square ones end at the first ], so "[a [b] (c)" does yield c.
    const ParseCase cases[] = {
        {"  jsmith  @  sales  ", "jsmith", "sales", "", ""},
        {"John Smith @ SALES.EAST (John) {x {y} z}", "John Smith", "SALES.EAST", "John", "x {y} z"},
        {"jsmith", "jsmith", "", "", ""},
        {"@sales", "", "", "", ""},
        {"", "", "", "", ""},
        {"   ", "", "", "", ""},
        {"@sales (John) {x}", "", "", "", ""},
        {"a@b@c", "a", "b", "", ""},
        {"jane.doe@wg", "jane.doe", "wg", "", ""},
        {"x@y (one) (two)", "x", "y", "two", ""},
        {"x@y {open", "x", "y", "", "open"},
        {"x@y {a} {b}", "x", "y", "", "b"},
        {"x@y ((a) b  )", "x", "y", "(a) b", ""},
        {"x@y (  lead)", "x", "y", "  lead", ""},
        {"x@SALES . EAST  WING", "x", "SALES.EAST WING", "", ""},
        {"x@ A  .  B ", "x", "A.B", "", ""},
        {"jsmith (John Smith)", "jsmith", "", "John Smith", ""},
        {"MAIL@GATE1 {Smith, John at ACCOUNTING}", "MAIL", "GATE1", "",
         "Smith, John at ACCOUNTING"},
        {"u@w <route {x}> [note (y)] (z)", "u", "w", "z", ""},
        {"u@w [a [b] (c)", "u", "w", "c", ""},
        {"u@w <a <b> (c)> (d)", "u", "w", "d", ""},
        {"u\t\x01@w\r", "u", "w", "", ""},
        {std::string("u@w\0(c)", 7), "u", "w", "", ""},
        {"u@w(c)zz{b}", "u", "w", "c", "b"},
    };
    for (const ParseCase& c : cases) {
        MhsAddress address = parseMhsAddress(c.text);
        EXPECT_EQ(address.user, c.user) << c.text;
        EXPECT_EQ(address.workgroup, c.workgroup) << c.text;
        EXPECT_EQ(address.comment, c.comment) << c.text;
        EXPECT_EQ(address.braced, c.braced) << c.text;
        UserWorkgroup split = splitUserWorkgroup(c.text);
        EXPECT_EQ(split.user, c.user) << c.text;
        EXPECT_EQ(split.workgroup, c.workgroup) << c.text;
    }
}

TEST(MhsAddressTest, LongFieldsKeepTheirFirstCharactersAndConsumeTheRest) {
    std::string longUser(150, 'u');
    // Each field is longer than its limit. The surplus has to be read and thrown away, or the rest
    // of one field would be taken for the start of the next.
    MhsAddress address =
        parseMhsAddress(longUser + "@" + std::string(120, 'w') + " (" + std::string(130, 'c') +
                        ") {" + std::string(300, 'b') + "}");
    EXPECT_EQ(address.user, std::string(99, 'u'));
    EXPECT_EQ(address.workgroup, std::string(99, 'w'));
    EXPECT_EQ(address.comment, std::string(99, 'c'));
    EXPECT_EQ(address.braced, std::string(249, 'b'));

    // A user cut inside a run of spaces loses its trailing spaces.
    address = parseMhsAddress(std::string(98, 'u') + "    x@wg");
    // The 99th character is a space, so the cut falls there. Trimming then leaves the 98 letters,
    // and the x before the @ is lost.
    EXPECT_EQ(address.user, std::string(98, 'u'));
    EXPECT_EQ(address.workgroup, "wg");
}

TEST(MhsAddressTest, BadInputNeverCrashes) {
    std::string junk;
    for (int i = 0; i < 4000; ++i) {
        junk.push_back(static_cast<char>((i * 37) % 256));
    }
    MhsAddress address = parseMhsAddress(junk);
    EXPECT_LE(address.user.size(), kMhsNameWidth);
    EXPECT_LE(address.braced.size(), kMhsBracedWidth);
    // An opening brace at the very start means there is no user.
    address = parseMhsAddress(std::string(5000, '{'));
    EXPECT_TRUE(address.user.empty());
    // The first bracket opens the comment and the others are nested text inside it. None is
    // closed, so the comment runs on and is cut to 99.
    address = parseMhsAddress("u@w" + std::string(5000, '(') + std::string(10, '\xFF'));
    EXPECT_EQ(address.comment, std::string(99, '('));
}

TEST(MhsAddressTest, FormatsAnAddress) {
    struct Case {
        MhsAddress address;
        std::string text;
    };
    // The braced part comes before the comment in MhsAddress but after it in the text, and
    // ParseCase above also has them the other way round. An empty workgroup takes the default
    // GATE1, and without a user the result is empty whatever else is set.
    const Case cases[] = {
        {{"bob", "", "", "Bob B."}, "bob@GATE1 (Bob B.)"},
        {{"bob", "SALES", "Smith, Bob at PO", "Bob"}, "bob@SALES (Bob) {Smith, Bob at PO}"},
        {{"bob", "SALES", "x", ""}, "bob@SALES {x}"},
        {{"", "SALES", "x", "c"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatMhsAddress(c.address, "GATE1"), c.text);
    }
}

TEST(MhsAddressTest, ChecksSmf70UserNames) {
    // Letters, digits and the signs - $ # pass, and J-SMITH$ is accepted with its 8 characters
    // while the 10 of JOHNSMITH1 are too many. The empty name passes too, so a caller that needs a
    // name must test for that itself.
    const std::pair<std::string, bool> cases[] = {
        {"J-SMITH$", true}, {"JOHNSMITH1", false}, {"J SMITH", false}, {"", true},
        {"ab#09zZ", true},  {"A.B", false},        {"A_B", false},     {"\xC4X", false},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(isSmf70UserName(name), valid) << name;
    }
    // Looks at a single character only; the length is a matter for isSmf70UserName.
    EXPECT_TRUE(isSmf70NameChar('$'));
    EXPECT_FALSE(isSmf70NameChar('\''));
}

}  // namespace
}  // namespace zv::gateway::addressing
