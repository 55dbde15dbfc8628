// Address translation in both directions and the same-recipient test, on a
// site with the mapping row ACCOUNTING -> HOST1/SALES.
#include "gateway/addressing/address_translation.h"

#include <gtest/gtest.h>

#include "common/settings_file.h"
#include "gateway/addressing/mhs_address.h"
#include "tests/addressing/addressing_site.h"

namespace zv::gateway::addressing {
namespace {

using testing::AddressingSite;

// Checks translation between MHS and cc:Mail addresses and the test for whether two addresses mean
// one recipient. Each test gets its own scratch site and three empty recipient lists. It fills the
// lists, writes any store or table it needs, and builds a context over them. The sendTo list
// steers translation: an address that matches an entry there is treated as a recipient with a
// cc:Mail name, another one as a user on the MHS side. The helpers ccMail and mhs build a new
// context per call, so tests about state kept between calls hold one context themselves.
class TranslationTest : public ::testing::Test {
  protected:
    // ENGINEERING has a host but an empty workgroup, so it can be found by name yet gives no MHS
    // route. The "Smith, Bob at ENGINEERING" case depends on that.
    void SetUp() override {
        site.writeMap({{"ACCOUNTING", "HOST1", "SALES"}, {"ENGINEERING", "HOST2", ""}});
    }
    // MHSGATE is what follows " at " for users on the MHS side. GATE1 is the workgroup given to a
    // bare user and to the wrapping MAIL address.
    TranslationSettings settings(int smfVersion = 71) const {
        return {"MHSGATE", "ACCOUNTING", "GATE1", smfVersion};
    }
    std::unique_ptr<TranslationContext> context(int smfVersion = 71) {
        return std::make_unique<TranslationContext>(settings(smfVersion), site.directory(), to,
                                                    copiesTo, sendTo);
    }
    // Works on a copy because toCcMailAddress may rewrite its argument. A test of that rewriting
    // has to call the function directly.
    std::string ccMail(const std::string& address) {
        std::string text = address;
        return toCcMailAddress(*context(), text);
    }
    std::string mhs(const std::string& address, int smfVersion = 71) {
        return toMhsAddress(*context(smfVersion), address);
    }

    AddressingSite site;
    std::vector<std::string> to, copiesTo, sendTo;
};

// The braced part wins over user, comment and workgroup. Without braces the workgroup is looked up
// in the mapping: SALES gives " at ACCOUNTING", while NOWHERE has no row and leaves the bare user.
TEST_F(TranslationTest, SendToRecipientsBecomeCcMailNames) {
    sendTo = {"MAIL@GATE1 {Smith, John at ACCOUNTING}", "jdoe@NOWHERE", "jdoe@SALES",
              "x@SALES (Comment) {Plain Name}"};
    EXPECT_EQ(ccMail(sendTo[0]), "Smith, John at ACCOUNTING");
    EXPECT_EQ(ccMail(sendTo[1]), "jdoe");
    EXPECT_EQ(ccMail(sendTo[2]), "jdoe at ACCOUNTING");
    EXPECT_EQ(ccMail(sendTo[3]), "Plain Name");
    // Matching ignores case and the spaces around @, but the result keeps the spelling of the
    // address passed in: JDOE, not the list's jdoe.
    EXPECT_EQ(ccMail("JDOE @ sales"), "JDOE at ACCOUNTING");  // same recipient as sendTo[2]
}

TEST_F(TranslationTest, MhsPrefixUnwrapsAnotherAddressInPlace) {
    // The second entry is wrapped twice, with the prefix in both cases of letters. It unwraps to
    // MAIL@X {MHS:ann@HOST1} and then to ann@HOST1.
    sendTo = {"MAIL@GATE1 {MHS:jdoe@SALES}", "MAIL@GATE1 {mhs:MAIL@X {MHS:ann@HOST1}}"};
    std::unique_ptr<TranslationContext> ctx = context();
    // The list element itself is passed, not a copy, so the unwrapped address replaces it in
    // sendTo.
    EXPECT_EQ(toCcMailAddress(*ctx, sendTo[0]), "jdoe at ACCOUNTING");
    EXPECT_EQ(sendTo[0], "jdoe@SALES");
    // HOST1 is a host name, not a workgroup, yet it finds the ACCOUNTING row just as SALES would.
    EXPECT_EQ(toCcMailAddress(*ctx, sendTo[1]), "ann at ACCOUNTING");
    EXPECT_EQ(sendTo[1], "ann@HOST1");
    // The rewritten list is what later tests see.
    EXPECT_TRUE(listHasRecipient(*ctx, sendTo, "JDOE@SALES"));
}

// The store is reached through a name form ("ann jones" finds "Jones, Ann") and the table through
// the short name ("blee" finds BLEE). Either hit replaces the user's spelling with the full name
// on file.
TEST_F(TranslationTest, StoreAndTableGiveTheCcMailSpelling) {
    site.addStoreUser("HOST1", "Jones, Ann", "AJONES");
    site.writeTable("HOST1", {{"BLEE", "Lee, Bob"}});
    sendTo = {"ann jones@SALES", "blee@SALES"};
    EXPECT_EQ(ccMail(sendTo[0]), "Jones, Ann at ACCOUNTING");
    EXPECT_EQ(ccMail(sendTo[1]), "Lee, Bob at ACCOUNTING");
}

TEST_F(TranslationTest, OtherAddressesNameMhsUsers) {
    // The list holds somebody else, so none of the cases below matches an entry and each becomes a
    // user at MHSGATE.
    sendTo = {"someone@SALES"};
    // Spaces around @ go, and a comment is put first name first with capitals, so "smith, john"
    // and "john smith" both give John Smith. A user without a workgroup gets GATE1.
    const std::pair<std::string, std::string> cases[] = {
        {"jsmith @ sales (smith, john)", "jsmith@sales (John Smith) at MHSGATE"},
        {"jsmith @ sales (john smith)", "jsmith@sales (John Smith) at MHSGATE"},
        {"jsmith", "jsmith@GATE1 at MHSGATE"},
        {"a@b {x}", "a@b {x} at MHSGATE"},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(ccMail(address), expected) << address;
    }
}

TEST_F(TranslationTest, CcMailAddressesBecomeMhsAddresses) {
    struct Case {
        std::string address;
        int smfVersion;
        std::string expected;
    };
    // A trailing " at MHSGATE" is simply removed. Otherwise the post office, or ACCOUNTING when
    // none is given, must lead to a workgroup; NOWHERE and ENGINEERING do not, so the whole text
    // is wrapped in braces behind MAIL@GATE1. SMF-70 also wraps "Jones, Ann", whose comma and
    // space its user names do not allow, while bob passes as it is. With g= and s= parts the
    // comment is built from their values: g=Ann;s=Jones gives (Ann Jones).
    const Case cases[] = {
        {"jsmith@sales (John Smith) AT mhsgate", 71, "jsmith@sales (John Smith)"},
        {"jsmith@sales   at MHSGATE", 70, "jsmith@sales"},
        {"Jones, Ann", 71, "Jones, Ann@SALES (Jones, Ann)"},
        {"Jones, Ann at ACCOUNTING", 70, "MAIL@GATE1 {Jones, Ann at ACCOUNTING}"},
        {"a=US;g=Ann;s=Jones at ACCOUNTING", 71, "a=US;g=Ann;s=Jones@SALES (Ann Jones)"},
        {"A=US; S= Jones at ACCOUNTING", 71, "A=US; S= Jones@SALES ( Jones)"},
        {"Smith, Bob at NOWHERE", 71, "MAIL@GATE1 {Smith, Bob at NOWHERE}"},
        {"Smith, Bob at ENGINEERING", 71, "MAIL@GATE1 {Smith, Bob at ENGINEERING}"},
        {"bob", 70, "bob@SALES (bob)"},
        {"bob at  accounting", 70, "bob@SALES (bob)"},
        {" at ACCOUNTING", 71, "MAIL@GATE1 { at ACCOUNTING}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mhs(c.address, c.smfVersion), c.expected) << c.address;
    }
}

TEST_F(TranslationTest, Smf70UsesTheStoredShortName) {
    site.addStoreUser("HOST1", "Jones, Ann", "AJONES");
    site.addStoreUser("HOST1", "Nameless, User", "");
    // Without the store entry this address would be wrapped in braces under SMF-70. The comment
    // keeps the name as the caller wrote it, which is why the next lookup ends in (ann jones).
    EXPECT_EQ(mhs("Jones, Ann at ACCOUNTING", 70), "AJONES@SALES (Jones, Ann)");
    // Found through a name form: first-name-first, then compact, then spaced.
    EXPECT_EQ(mhs("ann jones", 70), "AJONES@SALES (ann jones)");
    // SMF-71 keeps the cc:Mail name.
    EXPECT_EQ(mhs("Jones, Ann", 71), "Jones, Ann@SALES (Jones, Ann)");
    // A user without a short name cannot be routed by name.
    EXPECT_EQ(mhs("Nameless, User", 70), "MAIL@GATE1 {Nameless, User}");
}

// An address that matches a sendTo entry is already an MHS address, even when written with "at",
// so it is not looked up as a cc:Mail name.
TEST_F(TranslationTest, SendToRecipientsInCcMailStyleAreMhsAddresses) {
    sendTo = {"jdoe at SALES", "jdoe@SALES"};
    // The two letters of "at" are replaced by "@ ", so the length stays 13 and two spaces follow
    // the @. The parser drops them, as the checks below show.
    EXPECT_EQ(mhs("jdoe at SALES"), "jdoe @  SALES");
    EXPECT_EQ(mhs("jdoe@SALES"), "jdoe@SALES");
    MhsAddress parsed = parseMhsAddress(mhs("JDOE AT SALES"));
    EXPECT_EQ(parsed.user, "JDOE");
    EXPECT_EQ(parsed.workgroup, "SALES");
}

TEST_F(TranslationTest, SameRecipientAloneAndInAList) {
    // Gives jdoe the full name "Doe, Jane", which makes "Doe, Jane@SALES" the same recipient as
    // jdoe@SALES.
    site.writeTable("HOST1", {{"JDOE", "Doe, Jane"}});
    std::unique_ptr<TranslationContext> ctx = context();
    struct Case {
        std::string x, y;
        bool same;
    };
    // Workgroups that resolve are compared by post office, so SALES equals HOST1. NOWHERE and
    // ELSEWHERE resolve to nothing, so there the differing names keep the two users apart.
    const Case cases[] = {
        {"jdoe@SALES", "JDOE@sales", true},
        {"jdoe @ SALES (Jane)", "jdoe@SALES (Other)", true},  // the comment does not count
        {"jdoe@SALES {a}", "jdoe@SALES {b}", false},          // different cc:Mail users
        {"jdoe@SALES {a}", "jdoe@HOST1 {A}", true},           // same braced part, same office
        {"MAIL@SALES {Jones, Ann}", "MAIL@SALES {Nobody, Nemo}", false},
        {"jdoe@NOWHERE {a}", "jdoe@NOWHERE {b}", false},
        {"jdoe@SALES", "jdoe@HOST1", true},       // same user at the same office
        {"jdoe@SALES", "Doe, Jane@SALES", true},  // table spelling
        {"jdoe@SALES", "ann@SALES", false},
        {"jdoe@SALES", "jdoe@NOWHERE", false},
        {"jdoe@NOWHERE", "jdoe@ELSEWHERE", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameRecipient(*ctx, c.x, c.y), c.same) << c.x << " / " << c.y;
        // The relation has to be symmetric, so each pair is asked in both orders.
        EXPECT_EQ(sameRecipient(*ctx, c.y, c.x), c.same) << c.y << " / " << c.x;
        // The delivery check asks the list, which indexes its entries.
        const std::vector<std::string> list = {"someone@ELSEWHERE", c.x};
        // An unrelated entry comes first, so the match has to be found beyond the start of the
        // list.
        EXPECT_EQ(listHasRecipient(*ctx, list, c.y), c.same) << c.x << " in a list / " << c.y;
        EXPECT_EQ(listHasRecipient(*ctx, {c.y}, c.x), c.same) << c.y << " in a list / " << c.x;
    }
}

// One context answers for lists that change between calls, so nothing it remembers about a list
// may outlive a change to that list.
TEST_F(TranslationTest, ListsAreSeenAsTheyAreNow) {
    to = {"ann@SALES", "bob@SALES"};
    std::unique_ptr<TranslationContext> ctx = context();
    EXPECT_TRUE(listHasRecipient(*ctx, to, "BOB@HOST1"));
    EXPECT_FALSE(listHasRecipient(*ctx, to, "carl@NOWHERE"));
    to.erase(to.begin() + 1);
    EXPECT_FALSE(listHasRecipient(*ctx, to, "bob@SALES"));
    // Overwriting an element leaves the list's size and storage as they were, so neither can serve
    // as the sign that the list has changed.
    to[0] = "carl@NOWHERE";
    EXPECT_TRUE(listHasRecipient(*ctx, to, "carl@nowhere"));
    // A different, empty list through the same context must not get the answers found for the
    // first one.
    EXPECT_FALSE(listHasRecipient(*ctx, copiesTo, "carl@NOWHERE"));
    to = {"MAIL@SALES {Jones, Ann}"};
    EXPECT_TRUE(listHasRecipient(*ctx, to, "mail@HOST1 {jones, ann}"));
    EXPECT_FALSE(listHasRecipient(*ctx, to, "MAIL@SALES {Nobody, Nemo}"));
}

// Speed is the benchmarks' business (bench/translation_bench): no clock here.
TEST_F(TranslationTest, AThousandRecipientsOverAHundredRowsTranslate) {
    std::vector<testing::Row> rows;
    for (int i = 0; i < 100; ++i) {
        rows.push_back(
            {"PO" + std::to_string(i), "H" + std::to_string(i), "WG" + std::to_string(i)});
    }
    // Replaces the two rows from SetUp; this has to happen before the context is built.
    site.writeMap(rows);
    // Spreads the users over the rows: user250 is at WG50 and must come out as "user250 at PO50".
    for (int i = 0; i < 1000; ++i) {
        to.push_back("user" + std::to_string(i) + "@WG" + std::to_string(i % 100));
    }
    sendTo = to;
    for (int i = 0; i < 1000; ++i) {
        copiesTo.push_back("cc" + std::to_string(i) + "@WG" + std::to_string(i % 100));
    }
    std::unique_ptr<TranslationContext> ctx = context();
    for (std::size_t i = 0; i < to.size(); ++i) {
        // One hit and one full miss per recipient: the names in copiesTo start with cc, so no user
        // matches there.
        ASSERT_TRUE(listHasRecipient(*ctx, sendTo, to[i]));
        ASSERT_FALSE(listHasRecipient(*ctx, copiesTo, to[i]));
        std::string cc = toCcMailAddress(*ctx, to[i]);
        ASSERT_EQ(cc, "user" + std::to_string(i) + " at PO" + std::to_string(i % 100));
    }
    // WG7 does resolve, to PO7, so only the unknown user can make this false.
    EXPECT_FALSE(listHasRecipient(*ctx, sendTo, "stranger@WG7"));
}

TEST_F(TranslationTest, OddAddressesAreTranslatedSafely) {
    // Each round adds 17 characters around the address, so 200 rounds give 3403, still below the
    // 4000 checked later.
    std::string nested = "u@w";
    for (int i = 0; i < 200; ++i) {
        nested = "MAIL@GATE1 {MHS:" + nested + "}";
    }
    std::string junk;
    for (int i = 0; i < 2000; ++i) {
        junk.push_back(static_cast<char>((i * 71) % 256));
    }
    // The explicit length 8 keeps the text behind the zero byte in the string; the plain
    // constructor would stop at a@b.
    sendTo = {nested, junk, std::string(3000, '\xFF'), std::string("a@b\0{x}", 8), ""};
    std::unique_ptr<TranslationContext> ctx = context(70);
    // Takes each entry by value, so unwrapping does not alter the list being walked. The second
    // call gets the address as the first one left it.
    for (std::string address : sendTo) {
        std::string cc = toCcMailAddress(*ctx, address);
        EXPECT_LT(cc.size(), 4000u);
        EXPECT_LT(toMhsAddress(*ctx, address).size(), 4000u);
    }
    std::string cut = std::string("a@b\0{x}", 8);
    EXPECT_EQ(toCcMailAddress(*ctx, cut), "a");  // the text ends at its zero byte
}

TEST_F(TranslationTest, SettingsAreReadFromTheSettingsFile) {
    site.writeFile(
        "ZVCCMAIL.INI",
        "cc:Mail-Gateway-Name=MHS\r\ncc:Mail-Post-Office-Name=ACCT\r\nSMF-version=75\r\n");
    // The reader takes no directory, so it has to be set before the first read.
    common::setSettingsDirectory(site.directory());
    TranslationSettings read = readTranslationSettings("GATES1");
    EXPECT_EQ(read.gatewayName, "MHS");
    EXPECT_EQ(read.postOfficeName, "ACCT");
    // The file has no long name yet, so the argument is used; the next file has one, and it wins
    // over the argument.
    EXPECT_EQ(read.longName, "GATES1");
    // 75 is above the highest version used and is read as 71. Text that is no number, as in the
    // next file, gives 70.
    EXPECT_EQ(read.smfVersion, 71);
    site.writeFile("ZVCCMAIL.INI", "SMF71-Gateway-long-name=LONG.NAME\r\nSMF-version=x\r\n");
    read = readTranslationSettings("GATES1");
    EXPECT_EQ(read.longName, "LONG.NAME");
    EXPECT_EQ(read.smfVersion, 70);
    // Read as the gateway's start-up reads it: too big for an int is still 71.
    site.writeFile("ZVCCMAIL.INI", "SMF-version=4294967366\r\n");
    // The value is 2^32 + 70. Keeping only its low 32 bits would give 70, so 71 shows that it is
    // capped and not wrapped.
    EXPECT_EQ(readTranslationSettings("GATES1").smfVersion, 71);
}

}  // namespace
}  // namespace zv::gateway::addressing
