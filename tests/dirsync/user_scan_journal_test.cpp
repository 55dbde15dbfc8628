// The user scan's journal of announcements: what it writes is read back
// whole whatever the names hold, a line cut by a stop is no record, a new
// scan's journal replaces the one a stopped scan left; and of what a stopped
// scan left, only what the host stores recorded is sent again.
#include "gateway/dirsync/user_scan_journal.h"

#include "tests/dirsync/host_exchange_site.h"

namespace zv::gateway::dirsync {
namespace {

using testing::ExchangeSite;
using testing::readFile;
using testing::writeFile;
using Kind = ScanAnnouncement::Kind;
namespace fs = std::filesystem;

class UserScanJournal : public ExchangeSite {
  protected:
    std::string dir() const { return context_.publicDirectory(); }
};

ScanAnnouncement announced(Kind kind, const std::string& host, const std::string& fullName,
                           const std::string& shortName, const std::string& workgroup = "WG") {
    return {kind, host, workgroup, {fullName, shortName, false, false}};
}

TEST_F(UserScanJournal, WhatIsMadeDurableIsReadBackWhole) {
    const std::vector<ScanAnnouncement> written = {
        announced(Kind::Create, "HOSTA", "Jones, Ann", "AJones"),
        announced(Kind::Delete, "HOSTA", "Tab\there, 100%", "", "W\tG"),
        announced(Kind::Create, "HOSTB", "Line\r\nbreak\x01", "X%41"),
        {Kind::Table, "HOSTA", {}, {}},
        {Kind::Queued, {}, {}, {}, "6B2E7B58", "6B2E7B59"},
    };
    ScanJournal journal(dir());
    for (std::size_t i = 0; i < written.size(); ++i) {
        journal.add(written[i]);
        if (i % 2 == 1) {  // made durable in parts: appended
            ASSERT_TRUE(journal.makeDurable());
        }
    }
    ASSERT_TRUE(journal.makeDurable());
    EXPECT_EQ(journal.read(), written);

    // A stop in the middle of a line: the part is no record.
    const std::string whole = readFile(pub(kScanJournalFile));
    writeFile(pub(kScanJournalFile), whole + "C\tHOSTA\tWG\tBBrown\tBrown, B");
    EXPECT_EQ(journal.read(), written);

    // The next scan's journal starts anew over what was left.
    ScanJournal next(dir());
    next.add(written[3]);
    ASSERT_TRUE(next.makeDurable());
    EXPECT_EQ(next.read(), std::vector<ScanAnnouncement>{written[3]});
    ASSERT_TRUE(next.remove());
    EXPECT_FALSE(fs::exists(pub(kScanJournalFile)));
    EXPECT_TRUE(next.read().empty());
}

TEST_F(UserScanJournal, JunkLinesAreNoRecords) {
    writeFile(pub(kScanJournalFile),
              "X\tHOSTA\tWG\tS\tName\r\n"    // no such kind
              "C\tHOSTA\tWG\tS\r\n"          // a field missing
              "C\tHOSTA\tWG\tS\t\r\n"        // a user without a name
              "C\t\tWG\tS\tName\r\n"         // no host
              "D\tHOSTA\tWG\tS\tBad %4\r\n"  // a cut escape
              "Q\t..\\X\tM\t\t\r\n"          // a parcel name that is no file name
              "Q\tP\t\t\t\r\n"               // no message name
              "D\tHOSTA\tWG\tS\tGood, Guy\r\n");
    EXPECT_EQ(ScanJournal(dir()).read(),
              std::vector<ScanAnnouncement>{announced(Kind::Delete, "HOSTA", "Good, Guy", "S")});
}

TEST_F(UserScanJournal, OnlyWhatTheStoresRecordedIsSentAgain) {
    mapping({{"PO", "HOSTA", "WG"}, {"PO2", "GONE", "WG"}});
    hostStore("HOSTA", {{"Jones, Ann", "AJones"}});
    struct Case {
        ScanAnnouncement left;
        bool sent;
        const char* why;
    };
    const Case cases[] = {
        {announced(Kind::Create, "HOSTA", "Jones, Ann", "AJones"), true, "added and stored"},
        {announced(Kind::Create, "HOSTA", "jones, ann", "AJones"), true, "the key ignores case"},
        {announced(Kind::Create, "HOSTA", "Jones, Ann", "AJones1"), false,
         "stored under another name"},
        {announced(Kind::Create, "HOSTA", "Brown, Bob", "BBrown"), false,
         "the stop came before the put"},
        {announced(Kind::Delete, "HOSTA", "Brown, Bob", "BBrown"), true, "removed from the store"},
        {announced(Kind::Delete, "HOSTA", "Jones, Ann", "AJones"), false,
         "the stop came before the removal"},
        {announced(Kind::Create, "GONE", "Lee, Kim", "KLee"), false,
         "a store that is not there holds nobody"},
        {announced(Kind::Delete, "GONE", "Lee, Kim", "KLee"), true,
         "a store that is not there lacks everyone"},
        {announced(Kind::Create, "..\\EVIL", "Jones, Ann", "AJones"), false, "no plain host name"},
        {{Kind::Table, "HOSTA", {}, {}}, true, "a table broadcast is always sent again"},
    };
    std::vector<ScanAnnouncement> left;
    std::vector<ScanAnnouncement> expected;
    for (const Case& c : cases) {
        left.push_back(c.left);
        if (c.sent) {
            expected.push_back(c.left);
        }
        EXPECT_EQ(recordedAnnouncements({c.left}, addressing::loadMappingTable(dir())).size(),
                  c.sent ? 1u : 0u)
            << c.why;
    }
    EXPECT_EQ(recordedAnnouncements(left, addressing::loadMappingTable(dir())), expected);
}

TEST_F(UserScanJournal, AParcelWhoseMessageNeverReachedInIsRemoved) {
    struct Case {
        const char* inFile;  // what IN\ holds, or nothing
        bool parcelThere;
        bool removed;
    };
    for (const Case& c : {Case{nullptr, true, true}, Case{"M1", true, false},
                          Case{"M1.PCK", true, false}, Case{nullptr, false, false}}) {
        fs::remove_all(site_ / "IN");
        fs::remove_all(site_ / "IPARCEL");
        fs::create_directories(site_ / "IN");
        fs::create_directories(site_ / "IPARCEL");
        if (c.inFile != nullptr) {
            writeFile(site_ / "IN" / c.inFile, "message");
        }
        if (c.parcelThere) {
            writeFile(site_ / "IPARCEL" / "P1", "parcel");
        }
        ScanAnnouncement queued;
        queued.kind = Kind::Queued;
        queued.parcel = "P1";
        queued.message = "M1";
        EXPECT_EQ(
            removeUnqueuedParcels({queued}, context_.inDirectory(), context_.inParcelDirectory()),
            c.removed ? 1 : 0)
            << (c.inFile ? c.inFile : "-");
        EXPECT_EQ(fs::exists(site_ / "IPARCEL" / "P1"), c.parcelThere && !c.removed);
        // A record of a queued message is no announcement to send again.
        EXPECT_TRUE(recordedAnnouncements({queued}, addressing::loadMappingTable(dir())).empty());
    }
}

}  // namespace
}  // namespace zv::gateway::dirsync
