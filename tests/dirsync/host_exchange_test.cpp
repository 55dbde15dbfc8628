// The table exchange: the messages and parcels sent for the host list
// levels, received tables applied as differences to their .TA2 copies,
// level-2 propagation, the level-0 partners' tables, and names from outside
// that are refused.
#include "gateway/dirsync/host_exchange.h"

#include "tests/dirsync/host_exchange_site.h"

namespace zv::gateway::dirsync {
namespace {

using testing::ExchangeSite;
using testing::readFile;
using testing::writeFile;
namespace fs = std::filesystem;

std::string attachmentOf(const std::string& message) {
    const std::string field = "Attachment: ";
    const std::size_t at = message.find(field);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t begin = at + field.size();
    return message.substr(begin, message.find('\n', begin) - begin);
}

class HostExchange : public ExchangeSite {
  protected:
    void SetUp() override {
        // The base class goes first: it makes the directories and the context that the writes
        // below rely on.
        ExchangeSite::SetUp();
        // Three hosts are mapped, but only OURHOST and SALES get a .TAB file. ACCT stands for a
        // host without a table, and its long post office name for a title that has to be cut.
        mapping({{"OURPO", "OURHOST", "OURWG"},
                 {"SALESPO", "SALES", "SALESWG"},
                 {"ACCOUNTING-DEPARTMENT-OFFICE", "ACCT", "ACCTWG"}});
        salesTable_ = header("SALES", "SALESPO", "SALESWG") + user("JSMITH", "Smith, John");
        ownTable_ = header("OURHOST", "OURPO", "OURWG") + user("AJONES", "Jones, Ann");
        writeFile(pub("SALES.TAB"), salesTable_);
        writeFile(pub("OURHOST.TAB"), ownTable_);
    }
    // A received table queued as a parcel in OPARCEL\.
    void received(const std::string& name, const std::string& table) {
        writeFile(site_ / "OPARCEL" / name, table);
    }
    std::string salesTable_;
    std::string ownTable_;
};

TEST_F(HostExchange, BroadcastAddressesLevelOneAndTwoPartnersInOneMessage) {
    partners("HOSTA 1\r\nHOSTB 0\r\nHOSTC 2\r\n");
    broadcastChangedTable(context_, "SALES");
    const auto messages = queued("IN");
    ASSERT_EQ(messages.size(), 1u);
    // Parcel names are made at run time, so the name is taken from the message and then used both
    // in the expected text and to find the parcel.
    const std::string name = attachmentOf(messages[0].text);
    // The second receiver goes on a continuation line that starts with a space. HOSTB has level 0
    // and is left out, and the two others share a single message and a single parcel.
    EXPECT_EQ(messages[0].text,
              "\x03\nTo:-POST-@HOSTA,\n -POST-@HOSTC\nFrom: -POST- @ SALES\n"
              "Subject: Directory for Host SALES\nAttachment: " +
                  name + "\n\n");
    ASSERT_EQ(queued("IPARCEL").size(), 1u);
    EXPECT_EQ(parcel(name), salesTable_);
}

TEST_F(HostExchange, BroadcastWithoutMessagePartnersLeavesNothing) {
    // A level 0 partner, an empty list and a name without a level all come to the same: nobody to
    // write to. In that case no parcel may be left either, since no message would ever name it.
    for (const char* list : {"HOSTB 0\r\n", "", "HOSTB\r\n"}) {
        partners(list);
        broadcastChangedTable(context_, "SALES");
    }
    fs::remove(pub("ZVCCMAIL.DA"));
    broadcastChangedTable(context_, "SALES");
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_TRUE(queued("IPARCEL").empty());
}

TEST_F(HostExchange, SendAllTablesGoesToEveryPartnerButLevelZero) {
    partners("HOSTA 1\r\n\r\nHOSTB 0\r\nHOSTC 2\r\n");  // an empty line is no partner
    sendAllTablesToAllHosts(context_);
    // OURHOST and SALES have tables, ACCT has none: two messages per partner.
    std::vector<std::string> heads;
    for (const auto& message : queued("IN")) {
        // Cut before the Attachment field, because the parcel names differ from run to run.
        heads.push_back(message.text.substr(0, message.text.find("Attachment:")));
    }
    // Two partners times two tables gives four messages, all tables for one partner before the
    // next partner begins.
    EXPECT_EQ(heads, (std::vector<std::string>{"\x03\nTo: -POST- @ HOSTA\nFrom: -POST- @ OURHOST\n"
                                               "Subject: Directory for Host OURHOST\n",
                                               "\x03\nTo: -POST- @ HOSTA\nFrom: -POST- @ SALES\n"
                                               "Subject: Directory for Host SALES\n",
                                               "\x03\nTo: -POST- @ HOSTC\nFrom: -POST- @ OURHOST\n"
                                               "Subject: Directory for Host OURHOST\n",
                                               "\x03\nTo: -POST- @ HOSTC\nFrom: -POST- @ SALES\n"
                                               "Subject: Directory for Host SALES\n"}));
    const std::string text = log();
    EXPECT_NE(text.find("Sending SALES.TAB user list to HOSTC...\n"), std::string::npos);
    // The empty line in the list must be passed over quietly, without a complaint about a missing
    // host.
    EXPECT_EQ(text.find("no host"), std::string::npos);
}

TEST_F(HostExchange, OwnTableCarriesSortedHostEntriesOfTheOtherRows) {
    // The lower-case request still counts as the gateway's own table, which is the one that gets
    // host entries added.
    EXPECT_EQ(sendTableToHost(context_, "ourhost", "HOSTA"), DirectoryResult::Done);
    EXPECT_EQ(sendTableToHost(context_, "SALES", "HOSTA"), DirectoryResult::Done);
    // The mark "+cc:Mail: " takes 10 of the 24 characters, which leaves 14 for the post office:
    // ACCOUNTING-DEP. OURHOST is not listed in its own table, and the SALES table goes out byte
    // for byte.
    const auto messages = queued("IN");
    ASSERT_EQ(messages.size(), 2u);
    // ACCT sorts before SALES; the title is cut to 24 characters.
    EXPECT_EQ(parcel(attachmentOf(messages[0].text)),
              ownTable_ + hostEntry("ACCT", "+cc:Mail: ACCOUNTING-DEP") +
                  hostEntry("SALES", "+cc:Mail: SALESPO"));
    EXPECT_EQ(parcel(attachmentOf(messages[1].text)), salesTable_);
}

TEST_F(HostExchange, RequestedTableNameMustBeAPlainHostName) {
    // This file lies one level above PUBLIC\, just where "..\ZVCCMAIL" with .TAB added would lead.
    // Without it the first two names could fail merely because there is nothing to find.
    writeFile(site_ / "ZVCCMAIL.TAB", "outside");
    for (const char* table : {"..\\ZVCCMAIL", "../ZVCCMAIL", "C:SALES", "SALES\\X", "TOOLONGNM",
                              "SAL ES", "", "SALES\x01"}) {
        // The answer is Done although nothing is sent: a bad name will not get better by trying
        // again. TOOLONGNM has nine letters, one more than a host name may have.
        EXPECT_EQ(sendTableToHost(context_, table, "HOSTA"), DirectoryResult::Done) << table;
    }
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_TRUE(queued("IPARCEL").empty());
    EXPECT_NE(log().find("Table not sent: its name is not a plain host name.\n"),
              std::string::npos);
}

TEST_F(HostExchange, RequestForAMissingTableSendsNothing) {
    // ACCT is in the mapping but has no .TAB file. The request is finished, and the log must not
    // claim that anything was sent.
    EXPECT_EQ(sendTableToHost(context_, "ACCT", "HOSTA"), DirectoryResult::Done);
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_EQ(log().find("Sending"), std::string::npos);
}

TEST_F(HostExchange, MessageThatCannotBeQueuedKeepsTheRequestAndNoParcel) {
    fs::remove_all(site_ / "IN");
    // NotHandled tells the caller to keep the request, unlike a bad or missing table, which is
    // Done. The parcel must be gone as well, or each new attempt would leave another one that no
    // message names.
    EXPECT_EQ(sendTableToHost(context_, "SALES", "HOSTA"), DirectoryResult::NotHandled);
    EXPECT_TRUE(queued("IPARCEL").empty());
}

TEST_F(HostExchange, MessageWithoutItsParcelNamesNoFile) {
    fs::remove_all(site_ / "IPARCEL");
    // The other way round, a missing parcel does not hold back the message. It goes out with an
    // empty Attachment field, so the receiver is not sent looking for a file that is not there.
    EXPECT_EQ(sendTableToHost(context_, "SALES", "HOSTA"), DirectoryResult::Done);
    const auto messages = queued("IN");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "\x03\nTo: -POST- @ HOSTA\nFrom: -POST- @ SALES\n"
              "Subject: Directory for Host SALES\nAttachment: \n\n");
}

TEST_F(HostExchange, ReceivedTableIsAppliedAsDifferencesFromItsCopy) {
    partners("HOSTA 1\r\n");
    const std::string old =
        header("HOSTA", "PO", "AWG") + user("BBROWN", "Brown, Bob") + user("CCOX", "Cox, Cy");
    const std::string fresh =
        header("HOSTA", "PO", "AWG") + user("CCOX", "Cox, Cy") + user("DDEAN", "Dean, Di");
    writeFile(pub("HOSTA.TA2"), old);
    received("P1", fresh);
    // Five hours back, so that the copy can have this stamp only if it was taken over from the
    // parcel and not from the time of writing.
    const auto stamp = fs::last_write_time(site_ / "OPARCEL" / "P1") - std::chrono::hours(5);
    fs::last_write_time(site_ / "OPARCEL" / "P1", stamp);

    // The sender is given in lower case, yet it matches the partner HOSTA, and the copy is named
    // as in the list.
    EXPECT_EQ(receiveHostDirectory(context_, "P1", "hosta"), DirectoryResult::Done);
    EXPECT_EQ(readFile(pub("HOSTA.TA2")), fresh);
    EXPECT_EQ(fs::last_write_time(pub("HOSTA.TA2")), stamp);
    const std::string imp = imports();
    // BBROWN is only in the old copy and is removed, DDEAN is only in the new table and is added,
    // and CCOX is in both and must not appear.
    EXPECT_NE(imp.find("Locn: DL\r\nAddr: MHSGATE BBROWN@AWG\r\n"), std::string::npos);
    EXPECT_NE(imp.find("Locn: L\r\nAddr: MHSGATE DDEAN@AWG\r\n"), std::string::npos);
    EXPECT_EQ(imp.find("CCOX"), std::string::npos);
    EXPECT_NE(log().find("Receving directory update from MHS host hosta\n"), std::string::npos);

    // The same table again: nothing to import, the copy is still replaced.
    fs::remove(pub("ZVCCMAIL.IMP"));
    writeFile(pub("HOSTA.TA2"), fresh + user("ZZ", "Zed"));
    writeFile(pub("HOSTA.TA2"), fresh);
    // The copy has the same bytes as the parcel but a newer stamp. No import entry may come of
    // that, while the stamp goes back to the parcel's. The parcel of the first call is read again
    // here, so receiving does not delete it.
    EXPECT_EQ(receiveHostDirectory(context_, "P1", "HOSTA"), DirectoryResult::Done);
    EXPECT_FALSE(fs::exists(pub("ZVCCMAIL.IMP")));
    EXPECT_EQ(fs::last_write_time(pub("HOSTA.TA2")), stamp);
}

TEST_F(HostExchange, HeaderWorkgroupStandsInForAnUnlistedHost) {
    partners("HOSTA 1\r\n");
    // OTHER is not a partner, but the workgroup in the table's header is one, and so the table is
    // filed under that name.
    received("P1", header("X", "PO", "HOSTA") + user("DDEAN", "Dean, Di"));
    receiveHostDirectory(context_, "P1", "OTHER");
    EXPECT_TRUE(fs::exists(pub("HOSTA.TA2")));
    EXPECT_FALSE(fs::exists(pub("OTHER.TA2")));

    // Neither the sender nor the workgroup is listed here, so the table is not used at all: no
    // copy and no import entries.
    received("P2", header("X", "PO", "NOBODY") + user("EEVE", "Eve, Em"));
    receiveHostDirectory(context_, "P2", "STRANGER");
    EXPECT_FALSE(fs::exists(pub("STRANGER.TA2")));
    EXPECT_FALSE(fs::exists(pub("NOBODY.TA2")));
    EXPECT_EQ(imports().find("EEVE"), std::string::npos);
}

TEST_F(HostExchange, LevelTwoPartnerPropagatesUnknownHostsOnce) {
    partners("HOSTA 1\r\nHOSTC 2");  // last line without its CR LF
    // Of the five hosts only NEWHOST is taken. HOSTA is already a partner, OURHOST is the gateway
    // itself, SALES is in the mapping, and the title of PLAIN lacks the leading plus sign.
    const std::string table =
        header("HOSTC", "PO", "CWG") + user("DDEAN", "Dean, Di") +
        hostEntry("HOSTA", "+cc:Mail: X") + hostEntry("NEWHOST", "+cc:Mail: NEWPO") +
        hostEntry("OURHOST", "+cc:Mail: OURS") + hostEntry("PLAIN", "cc:Mail: no plus") +
        hostEntry("SALES", "+cc:Mail: mapped");
    received("P1", table);
    receiveHostDirectory(context_, "P1", "HOSTC");
    // The unfinished last line had to be ended first, or the list would read "HOSTC 2NEWHOST 2".
    // The new host gets level 2.
    EXPECT_EQ(readFile(pub("ZVCCMAIL.DA")), "HOSTA 1\r\nHOSTC 2\r\nNEWHOST 2\r\n");
    std::vector<std::string> to;
    for (const auto& message : queued("IN")) {
        // Offset 2 skips the version line, and the text up to the next line end is the To line.
        to.push_back(message.text.substr(2, message.text.find('\n', 2) - 2));
    }
    // The new partner gets the tables of OURHOST and SALES at once; ACCT has none to send.
    EXPECT_EQ(to, (std::vector<std::string>{"To: -POST- @ NEWHOST", "To: -POST- @ NEWHOST"}));

    // The next such table finds NEWHOST known.
    received("P2", table);
    receiveHostDirectory(context_, "P2", "HOSTC");
    EXPECT_EQ(readFile(pub("ZVCCMAIL.DA")), "HOSTA 1\r\nHOSTC 2\r\nNEWHOST 2\r\n");
    // Still the two messages from before: a host that is already in the list is not greeted again.
    EXPECT_EQ(queued("IN").size(), 2u);
}

TEST_F(HostExchange, FullHostListTakesNoMoreHosts) {
    std::string list = "HOSTC 2\r\n";
    // HOSTC and H1 to H999 make 1000 partners, which is the limit.
    for (int i = 1; i < 1000; ++i) {
        list += "H" + std::to_string(i) + " 1\r\n";
    }
    partners(list);
    received("P1", header("HOSTC", "PO", "CWG") + hostEntry("NEWHOST", "+cc:Mail: NEWPO"));
    receiveHostDirectory(context_, "P1", "HOSTC");
    EXPECT_EQ(readFile(pub("ZVCCMAIL.DA")), list);
    // A host that was not added gets no tables either, since it would be taken for new again with
    // the next table.
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_NE(log().find("Host list full: NEWHOST not added.\n"), std::string::npos);
}

TEST_F(HostExchange, LevelOnePartnerDoesNotPropagate) {
    partners("HOSTA 1\r\n");
    // The same kind of entry that a level 2 partner may pass on has no effect when it comes from
    // level 1.
    received("P1", header("HOSTA", "PO", "AWG") + hostEntry("NEWHOST", "+cc:Mail: NEWPO"));
    receiveHostDirectory(context_, "P1", "HOSTA");
    EXPECT_EQ(readFile(pub("ZVCCMAIL.DA")), "HOSTA 1\r\n");
    EXPECT_TRUE(queued("IN").empty());
}

TEST_F(HostExchange, HostEntriesWithUnusableNamesAreSkipped) {
    partners("HOSTC 2\r\n");
    std::string nineLetters = hostEntry("ABCDEFGHI", "+cc:Mail: X");
    // Each name would do damage further on: a space or line break in the lines of the partner
    // list, a comma between the receivers of a broadcast, and two dots in a file name. The nine
    // letters fit into the entry but are more than the eight of a host name.
    received("P1", header("HOSTC", "PO", "CWG") + hostEntry("A B", "+cc:Mail: X") +
                       hostEntry("A\r\nB", "+cc:Mail: X") + hostEntry("..", "+cc:Mail: X") +
                       hostEntry("A,B", "+cc:Mail: X") + nineLetters +
                       hostEntry("", "+cc:Mail: X"));
    receiveHostDirectory(context_, "P1", "HOSTC");
    EXPECT_EQ(readFile(pub("ZVCCMAIL.DA")), "HOSTC 2\r\n");
    EXPECT_TRUE(queued("IN").empty());
    const std::string text = log();
    std::size_t skipped = 0;
    for (std::size_t at = 0;
         (at = text.find("Host entry in the table of HOSTC skipped", at)) != std::string::npos;
         ++at) {
        ++skipped;
    }
    // One line for each of the six entries: a bad one is skipped by itself and does not end the
    // reading of the table.
    EXPECT_EQ(skipped, 6u);
}

TEST_F(HostExchange, MalformedReceivedTablesAreTakenWithoutHarm) {
    partners("HOSTC 2\r\n");
    std::string longWorkgroup = header("HOSTC", "PO", "");
    // The workgroup field runs from byte 118 to the end of the header. Filled completely, it has
    // no zero byte to stop a reader that looks for one.
    std::fill(longWorkgroup.begin() + 118, longWorkgroup.end(), 'W');  // no zero byte
    // In turn: no bytes at all, less than one entry, users out of order with a host entry among
    // them, unknown kinds with a torn rest, and a workgroup without an end followed by more of the
    // same letter.
    const std::string cases[] = {
        "",
        std::string(50, '\x02'),
        header("HOSTC", "PO", "CWG") + user("ZED", "Zed") + user("ABE", "Abe") +
            hostEntry("LATE", "+x") + user("MID", "Mid"),
        header("HOSTC", "PO", "CWG") + user("ODD", "Odd", 7) + user("NEG", "Neg", '\x90') +
            std::string(70, 'J'),
        longWorkgroup + user("LONGWG", "Long Wg") + std::string(200, 'W'),
    };
    int n = 0;
    for (const std::string& table : cases) {
        const std::string name = "P" + std::to_string(++n);
        received(name, table);
        EXPECT_EQ(receiveHostDirectory(context_, name, "HOSTC"), DirectoryResult::Done);
        // The copy takes the bytes as they came, without any repair.
        EXPECT_EQ(readFile(pub("HOSTC.TA2")), table);
    }
    // LATE stands between unsorted users and is still found.
    EXPECT_EQ(readFile(pub("ZVCCMAIL.DA")), "HOSTC 2\r\nLATE 2\r\n");
    // Ten letters, from byte 118 to 127: reading stops at the end of the header and does not run
    // on into the user entry.
    EXPECT_NE(imports().find("MHSGATE LONGWG@WWWWWWWWWW\r\n"), std::string::npos);
}

TEST_F(HostExchange, ParcelNamesFromOutsideMustBePlainFileNames) {
    partners("HOSTA 1\r\n");
    // A usable table at the place the first names point to from OPARCEL\. If one of them were
    // followed, HOSTA.TA2 would appear.
    writeFile(site_ / "PUBLIC" / "SECRET", header("HOSTA", "PO", "AWG") + user("X", "Leak"));
    for (const char* name : {"..\\PUBLIC\\SECRET", "../PUBLIC/SECRET", "C:SECRET", ""}) {
        // Done again, so the message is not kept for another attempt that would end the same way.
        EXPECT_EQ(receiveHostDirectory(context_, name, "HOSTA"), DirectoryResult::Done);
    }
    EXPECT_FALSE(fs::exists(pub("HOSTA.TA2")));
    EXPECT_NE(log().find("Directory message refused: its parcel name is not a file name.\n"),
              std::string::npos);
}

TEST_F(HostExchange, LevelZeroTablesAreReadOnlyWhenTheirStampChanged) {
    partners("HOSTB 0\r\nHOSTA 1\r\nMISSING 0\r\n");
    const fs::path table = root_ / "PUBLIC" / "HOSTB.TAB";
    writeFile(table, header("HOSTB", "PO", "BWG") + user("BBROWN", "Brown, Bob"));
    writeFile(root_ / "PUBLIC" / "HOSTA.TAB", header("HOSTA", "PO", "AWG") + user("AA", "A"));
    checkLocalHostTables(context_);
    EXPECT_EQ(readFile(pub("HOSTB.TA2")), readFile(table));
    // The copy takes over the table's stamp, because the next look compares these two stamps to
    // decide whether to read the table.
    EXPECT_EQ(fs::last_write_time(pub("HOSTB.TA2")), fs::last_write_time(table));
    EXPECT_FALSE(fs::exists(pub("HOSTA.TA2")));
    EXPECT_NE(imports().find("Addr: MHSGATE BBROWN@BWG\r\n"), std::string::npos);
    EXPECT_NE(log().find("Processing Directory update for HOSTB\n"), std::string::npos);

    // Same stamp: not read, even though the bytes changed.
    fs::remove(pub("ZVCCMAIL.IMP"));
    const auto stamp = fs::last_write_time(table);
    writeFile(table, header("HOSTB", "PO", "BWG") + user("CCOX", "Cox, Cy"));
    // Writing gave the file a new stamp; putting the old one back makes the change invisible to
    // the check.
    fs::last_write_time(table, stamp);
    checkLocalHostTables(context_);
    EXPECT_FALSE(fs::exists(pub("ZVCCMAIL.IMP")));

    // A new stamp: the change is applied.
    fs::last_write_time(table, stamp + std::chrono::seconds(1));
    checkLocalHostTables(context_);
    const std::string imp = imports();
    EXPECT_NE(imp.find("Locn: DL\r\nAddr: MHSGATE BBROWN@BWG\r\n"), std::string::npos);
    EXPECT_NE(imp.find("Locn: L\r\nAddr: MHSGATE CCOX@BWG\r\n"), std::string::npos);
}

// Differences that cannot be written to ZVCCMAIL.IMP must not be lost: the
// copy stays as it was, and the next look writes them.
TEST_F(HostExchange, CopyStaysUntilItsDifferencesAreWritten) {
    partners("HOSTB 0\r\n");
    const fs::path table = root_ / "PUBLIC" / "HOSTB.TAB";
    writeFile(table, header("HOSTB", "PO", "BWG") + user("BBROWN", "Brown, Bob"));
    // A directory under the file's name makes every attempt to open it for writing fail, whatever
    // rights the user has.
    fs::create_directories(site_ / "PUBLIC" / "ZVCCMAIL.IMP");  // cannot be written
    checkLocalHostTables(context_);
    // With the copy in place and the right stamp, the table would count as done and BBROWN would
    // never reach cc:Mail.
    EXPECT_FALSE(fs::exists(pub("HOSTB.TA2")));
    EXPECT_NE(log().find("HOSTB.TA2 kept as it was"), std::string::npos);

    fs::remove(site_ / "PUBLIC" / "ZVCCMAIL.IMP");
    // There is still no copy, so the table is due again without having been touched.
    checkLocalHostTables(context_);
    EXPECT_EQ(readFile(pub("HOSTB.TA2")), readFile(table));
    EXPECT_NE(imports().find("Locn: L\r\nAddr: MHSGATE BBROWN@BWG\r\n"), std::string::npos);
}

TEST_F(HostExchange, LevelZeroTableThatCannotBeReadRemovesNobody) {
    partners("HOSTB 0\r\n");
    const std::string copy = header("HOSTB", "PO", "BWG") + user("BBROWN", "Brown, Bob");
    writeFile(pub("HOSTB.TA2"), copy);
    const fs::path table = root_ / "PUBLIC" / "HOSTB.TAB";
    writeFile(table, header("HOSTB", "PO", "BWG") + user("BBROWN", "Brown, Bob"));
    // The copy is made older than the table, so that the table is due and the code really tries to
    // open it.
    fs::last_write_time(pub("HOSTB.TA2"), fs::last_write_time(table) - std::chrono::hours(1));
    fs::permissions(table, fs::perms::none);
    // Some users, such as root, can read a file without any permissions; the failure cannot be
    // brought about then.
    if (std::ifstream(table).is_open()) {
        GTEST_SKIP() << "the file stays readable for this user";
    }
    checkLocalHostTables(context_);
    fs::permissions(table, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(pub("ZVCCMAIL.IMP")));
    // A table that cannot be opened must not be treated as a missing or empty one, which would
    // remove everybody in the copy. The copy stays, so a later look can still find the real
    // differences.
    EXPECT_EQ(readFile(pub("HOSTB.TA2")), copy);
    EXPECT_NE(log().find("Error opening file "), std::string::npos);
}

}  // namespace
}  // namespace zv::gateway::dirsync
