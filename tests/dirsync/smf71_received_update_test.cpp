// Received SMF-71 updates: the ZVCC71 store and the directory import file
// after incremental and full updates, the gateway's own updates and users,
// subscriptions, cut names, and update files that do not follow the format.
#include "gateway/dirsync/smf71_update.h"
#include "gateway/store/smf71_user_store.h"
#include "gateway/store/store_check.h"

#include "tests/dirsync/host_exchange_site.h"

namespace zv::gateway::dirsync {
namespace {

using testing::ExchangeSite;
using testing::readFile;
using testing::writeFile;
namespace fs = std::filesystem;

// Each test writes an update as the parcel UPD, applies it, and compares what it left behind: the
// records in the ZVCC71 store, the entries in the import file ZVCCMAIL.IMP, and the log lines.
// Store and import file both carry over from one apply to the next within a test. Tests that want
// only the entries of the last update therefore delete the import file just before it.
class Smf71Received : public ExchangeSite {
  protected:
    DirectoryResult apply(const std::string& update) {
        writeFile(site_ / "OPARCEL" / "UPD", update);
        return applySmf71Update(context_, "UPD");
    }
    // key -> full name of every record, in key order.
    std::vector<std::pair<std::string, std::string>> stored() {
        std::vector<std::pair<std::string, std::string>> users;
        store::KeyedStore keyed;
        // A store that does not open also gives an empty list, so an empty result alone does not
        // prove that the store exists.
        if (!keyed.open(pub("ZVCC71").string(), true)) {
            return users;
        }
        std::string record;
        for (std::uint32_t i = 0; keyed.readAt(i, record); ++i) {
            const auto user = store::decodeSmf71UserRecord(record);
            users.emplace_back(user.smfName, user.fullName);
        }
        return users;
    }
    using Users = std::vector<std::pair<std::string, std::string>>;
};

// The name comes last name first; the store and the import file must both show it turned round, as
// "John Smith".
const std::string kIncremental =
    "[PREAMBLE]\r\nOrigin=NOVELL\r\nVersion=1\r\nType=Update\r\n\r\n"
    "[USER] (CREATE)\r\nSMF-Name=John Smith@SALES\r\nFullName=Smith, John\r\n\r\n";

TEST_F(Smf71Received, NewUserIsAddedOnceAndVerifiedAfterwards) {
    EXPECT_EQ(apply(kIncremental), DirectoryResult::Done);
    EXPECT_EQ(stored(), (Users{{"John Smith@SALES", "John Smith"}}));
    const std::string imp = imports();
    // An entry is three lines. "Locn: L" stands for an added user, "Locn: DL" for a removed one,
    // and the address ends with the user's key.
    EXPECT_EQ(imp, "Name: John Smith\r\nLocn: L\r\nAddr: MHSGATE John Smith@SALES\r\n");

    // Key and name now match the stored record, so the user is only verified and the import file
    // gains nothing.
    EXPECT_EQ(apply(kIncremental), DirectoryResult::Done);
    EXPECT_EQ(imports(), imp);
    EXPECT_NE(log().find("cc:  Adding John Smith (John Smith@SALES)\n"), std::string::npos);
    EXPECT_NE(log().find("cc:  Verifying John Smith (John Smith@SALES)\n"), std::string::npos);
    // Written as a number rather than through the store's constant, so that a changed record
    // layout is noticed here.
    EXPECT_EQ(store::checkKeyedStore(pub("ZVCC71").string()).recordLength, 288);
}

TEST_F(Smf71Received, StoreLeftUnfinishedByAStoppedRunIsRebuiltFirst) {
    apply(kIncremental);
    // A put that stopped before its index entry: a live record nothing names.
    std::string data = readFile(pub("ZVCC71.ZVD"));
    // One user makes a data file of exactly one record with no header, so doubling the data adds
    // one whole record.
    ASSERT_EQ(data.size(), std::size_t{store::kSmf71RecordLength});
    writeFile(pub("ZVCC71.ZVD"), data + data);
    // Proves that the damage is real; otherwise the checks after the rebuild would show nothing.
    ASSERT_FALSE(store::checkKeyedStore(pub("ZVCC71").string()).faults.empty());

    EXPECT_EQ(apply("[USER]\r\nSMF-Name=Ann@SALES\r\nFullName=Ann\r\n"), DirectoryResult::Done);
    EXPECT_TRUE(store::checkKeyedStore(pub("ZVCC71").string()).faults.empty());
    EXPECT_EQ(stored(), (Users{{"Ann@SALES", "Ann"}, {"John Smith@SALES", "John Smith"}}));
    EXPECT_NE(log().find("User store ZVCC71 was left unfinished"), std::string::npos);
}

TEST_F(Smf71Received, ChangedNameIsRemovedAndAddedAgain) {
    apply(kIncremental);
    fs::remove(pub("ZVCCMAIL.IMP"));
    apply("[USER]\r\nSMF-Name=John Smith@SALES\r\nFullName=Smith, Johnny\r\n");
    EXPECT_EQ(stored(), (Users{{"John Smith@SALES", "Johnny Smith"}}));
    // Same key, different name: the old name is taken out before the new one is added. Both
    // entries carry the same address, so the order is part of what is checked.
    EXPECT_EQ(imports(),
              "Name: John Smith\r\nLocn: DL\r\nAddr: MHSGATE John Smith@SALES\r\n"
              "Name: Johnny Smith\r\nLocn: L\r\nAddr: MHSGATE John Smith@SALES\r\n");
    EXPECT_NE(log().find("cc:  Updating Johnny Smith (John Smith@SALES)\n"), std::string::npos);
}

TEST_F(Smf71Received, RemovalsOfKnownAndUnknownUsers) {
    apply(kIncremental);
    fs::remove(pub("ZVCCMAIL.IMP"));
    apply("[USER] (DELETE)\r\nSMF-Name=Nobody@SALES\r\n\r\n");
    EXPECT_FALSE(fs::exists(pub("ZVCCMAIL.IMP")));
    EXPECT_EQ(stored().size(), 1u);
    // [DLIST] and [D-LIST] sections are users too; the key's case does not matter.
    apply("[D-LIST]  (delete)\r\nSMF-Name=JOHN SMITH@sales\r\n");
    // The entry spells the key as it was stored, not in the mixed case of the update.
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(imports(), "Name: John Smith\r\nLocn: DL\r\nAddr: MHSGATE John Smith@SALES\r\n");
    EXPECT_NE(log().find("cc:  Deleting John Smith (John Smith@SALES)\n"), std::string::npos);
}

TEST_F(Smf71Received, SortByLastNameGivesTheCompactForm) {
    context_.settings.sortByLastName = true;
    apply("[DLIST]\r\nSMF-Name=jsmith@SALES\r\nFullName=john smith\r\n");
    EXPECT_EQ(stored(), (Users{{"jsmith@SALES", "Smith,John"}}));
}

const std::string kSalesFull =
    "[PREAMBLE]\r\nWork-Group=SALES\r\nType=%s\r\n\r\n"
    "[USER]\r\nSMF-Name=Ann@SALES\r\nFullName=Ann\r\n\r\n";

std::string fullUpdate(const std::string& type) {
    std::string text = kSalesFull;
    // The template must keep its %s: without it find gives npos and replace throws.
    text.replace(text.find("%s"), 2, type);
    return text;
}

TEST_F(Smf71Received, FullUpdateRemovesTheWorkgroupUsersItNoLongerLists) {
    // Ann is listed by the full update, Bob is not, and Cy belongs to another workgroup. Only Bob
    // may go.
    apply(
        "[USER]\r\nSMF-Name=Ann@SALES\r\nFullName=Ann\r\n"
        "[USER]\r\nSMF-Name=Bob@SALES\r\nFullName=Bob\r\n"
        "[USER]\r\nSMF-Name=Cy@MARKETING\r\nFullName=Cy\r\n");
    for (const char* type : {"FULL", "Full", "full"}) {
        apply("[USER]\r\nSMF-Name=Bob@SALES\r\nFullName=Bob\r\n");  // back in
        fs::remove(pub("ZVCCMAIL.IMP"));
        apply(fullUpdate(type));
        EXPECT_EQ(stored(), (Users{{"Ann@SALES", "Ann"}, {"Cy@MARKETING", "Cy"}})) << type;
        EXPECT_EQ(imports(), "Name: Bob\r\nLocn: DL\r\nAddr: MHSGATE Bob@SALES\r\n") << type;
    }
    const std::string text = log();
    EXPECT_NE(text.find("Flagging users from workgroup SALES for update...\n"), std::string::npos);
    // Unlike the line for an explicit delete, this one has a space before the line break.
    EXPECT_NE(text.find("Completing full update of workgroup SALES...\ncc:  Deleting Bob "
                        "(Bob@SALES) \n"),
              std::string::npos);
}

TEST_F(Smf71Received, FlaggingClearsMarksLeftOnOtherWorkgroups) {
    apply(
        "[USER]\r\nSMF-Name=Cy@MARKETING\r\nFullName=Cy\r\n"
        "[USER]\r\nSMF-Name=Ann@SALES\r\nFullName=Ann\r\n");
    // A mark left behind by a full update of MARKETING that never completed.
    std::string data = readFile(pub("ZVCC71.ZVD"));
    ASSERT_EQ(data.size(), 2u * store::kSmf71RecordLength);
    // Records follow the order of adding here, so the offset within a record is also the offset in
    // the file. If this mark survived, completing the SALES update would remove Cy as well.
    data[store::kSmf71RemovalMarkOffset] = 1;  // Cy@MARKETING, the first record
    writeFile(pub("ZVCC71.ZVD"), data);
    fs::remove(pub("ZVCCMAIL.IMP"));
    apply(fullUpdate("FULL"));
    EXPECT_EQ(stored(), (Users{{"Ann@SALES", "Ann"}, {"Cy@MARKETING", "Cy"}}));
    EXPECT_FALSE(fs::exists(pub("ZVCCMAIL.IMP")));
}

TEST_F(Smf71Received, UpdateThatIsNotFullRemovesNothing) {
    apply("[USER]\r\nSMF-Name=Bob@SALES\r\nFullName=Bob\r\n");
    // "FULLER" shows that the whole word must match, not just its beginning. All three updates
    // list only Ann, so Bob would vanish if one were taken as full.
    for (const char* type : {"Update", "FULLER", ""}) {
        apply(fullUpdate(type));
    }
    // No entry reaches the flagging step: every entry lacks a key or is the gateway's own.
    apply(
        "[PREAMBLE]\r\nWork-Group=SALES\r\nType=FULL\r\n"
        "[USER]\r\nFullName=Keyless\r\n"
        "[USER]\r\nSMF-Name=Own@SALES\r\nMail-Server=ourhost\r\n");
    EXPECT_EQ(stored(), (Users{{"Ann@SALES", "Ann"}, {"Bob@SALES", "Bob"}}));
    // Flagging waits for the first usable entry, so a full update without one cannot empty its
    // workgroup.
    EXPECT_EQ(log().find("Flagging"), std::string::npos);
}

TEST_F(Smf71Received, GatewaysOwnUpdateIsIgnored) {
    apply(
        "[PREAMBLE]\r\nOrigin=OURHOST\r\nWork-Group=  ourhost\r\nType=Full\r\n\r\n"
        "[USER]\r\nSMF-Name=Ann@OURHOST\r\nFullName=Ann\r\n");
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(fs::exists(pub("ZVCCMAIL.IMP")));
}

TEST_F(Smf71Received, UnsubscribedWorkgroupIsSkipped) {
    // The blank line is passed over, and "sales" matches SALES whatever the case.
    writeFile(pub("ZVCCMAIL.WG"), "\r\nsales\r\n");
    apply(
        "[USER]\r\nSMF-Name=Ann@SALES\r\nFullName=Ann\r\n"
        "[USER]\r\nSMF-Name=Cy@MARKETING\r\nFullName=Cy\r\n");
    EXPECT_EQ(stored(), (Users{{"Ann@SALES", "Ann"}}));
    EXPECT_NE(log().find("Cy@MARKETING skipped, workgroup is not a subscribed workgroup."),
              std::string::npos);
}

TEST_F(Smf71Received, NamesAreCutToTheirFields) {
    // The cut to 254 characters also drops "@SALES", yet the user is still stored.
    const std::string longKey = std::string(1000, 'k') + "@SALES";
    // The second user has no FullName, so the name is made from the key before the "@",
    // capitalised and cut to 30 characters.
    apply("[USER]\r\nSMF-Name=" + longKey + "\r\nFullName=" + std::string(40, 'F') + "\r\n" +
          "[USER]\r\nSMF-Name=" + std::string(40, 'n') + "@SALES\r\n");
    EXPECT_EQ(stored(), (Users{{std::string(254, 'k'), "F" + std::string(29, 'F')},
                               {std::string(40, 'n') + "@SALES", "N" + std::string(29, 'n')}}));
    // The same entries again change nothing.
    const std::string imp = imports();
    // The stored name has 30 characters and the incoming one 40. The comparison has to use the cut
    // form, or each repeat would count as a change.
    apply("[USER]\r\nSMF-Name=" + longKey + "\r\nFullName=" + std::string(40, 'F') + "\r\n");
    EXPECT_EQ(imports(), imp);
}

TEST_F(Smf71Received, FilesOutsideTheFormatAreReadSafely) {
    std::string junk;
    // 131 is odd, so each run of 256 steps yields every byte value once, line breaks, brackets and
    // zero included, and the junk is the same on every run.
    for (int i = 0; i < 5000; ++i) {
        junk.push_back(static_cast<char>((i * 131) % 256));
    }
    const std::string cases[] = {
        "",
        junk,
        "[]\r\nSMF-Name=NoSection@SALES\r\n[\r\n[UNKNOWN]\r\nSMF-Name=Unknown@SALES\r\n",
        "SMF-Name=NoPreamble@SALES\r\n[USER]\r\nSMF-Name=Plain@SALES\r\nFullName=Plain\r\n",
        "[USER]\r\nSMF-Name=" + std::string(5000, '[') + "\r\n",
        "[USER]\r\n  smf-name=  Spaced@SALES  \t\r\nFULLNAME=Spaced\x01\r\n",
        "[USER]\nSMF-Name=Lf@SALES\nFullName=Lf\n[USER]\nSMF-Name=Nul\0x@SALES\n",
    };
    for (const std::string& update : cases) {
        EXPECT_EQ(apply(update), DirectoryResult::Done);
    }
    // The cases share one store, so this list is their sum. Entries before a user section or under
    // an unknown one are missing from it. The bracket key precedes "Lf" although "[" (91) follows
    // "L" (76), which fits an order by lower-case letters ("l" is 108).
    Users users = stored();
    EXPECT_EQ(users, (Users{{std::string(254, '['), std::string(30, '[')},
                            {"Lf@SALES", "Lf"},
                            {"Nul", "Nul"},
                            {"Plain@SALES", "Plain"},
                            {"Spaced@SALES", "Spaced"}}));
}

TEST_F(Smf71Received, MissingParcelChangesNothing) {
    EXPECT_EQ(applySmf71Update(context_, "NOSUCH"), DirectoryResult::Done);
    // A name with a directory part ends like a missing parcel: done, with no users stored.
    EXPECT_EQ(applySmf71Update(context_, "..\\PUBLIC\\ZVCCMAIL.INI"), DirectoryResult::Done);
    EXPECT_TRUE(stored().empty());
    // The index exists although no parcel was read, so the empty list above comes from a store
    // that was created.
    EXPECT_TRUE(fs::exists(pub("ZVCC71.ZVI")));
}

TEST_F(Smf71Received, StoreThatCannotBeOpenedIsNeverRecreated) {
    // An unreadable index must stay as it is, byte for byte; replacing it with a new one would
    // lose the users it names.
    writeFile(pub("ZVCC71.ZVI"), "bad");
    EXPECT_EQ(apply(kIncremental), DirectoryResult::NotHandled);
    EXPECT_EQ(readFile(pub("ZVCC71.ZVI")), "bad");
    EXPECT_FALSE(fs::exists(pub("ZVCCMAIL.IMP")));
}

}  // namespace
}  // namespace zv::gateway::dirsync
