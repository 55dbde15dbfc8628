// The SMF-71 update writer and the full SMF-71 update: the exact update
// file, the directory information message and its parcel, and when nothing
// is sent.
#include "gateway/dirsync/smf71_update.h"

#include "tests/dirsync/host_exchange_site.h"

namespace zv::gateway::dirsync {
namespace {

using testing::ExchangeSite;
using testing::readFile;
namespace fs = std::filesystem;

// The head stops right after "Attachment: ", so a parcel's name begins at exactly
// kMessageHead.size(), which is where sentUpdates() cuts it out.
const std::string kMessageHead =
    "\x03\nTo: DIRAGENT@NOVELL\nFrom: NME-CMP-@OURHOST\n"
    "Subject: Novell SMF Directory Information Message\nAttachment: ";
// Starts with the newline that ends the parcel's name. The comparison runs to the end of the
// message, so nothing may follow the last blank line.
const std::string kMessageTail =
    "\nAttachment-type: CMP-ASCII\nAttachment-encoding: IBM-437\n\n"
    "This message contains an attachment holding\r\n"
    "Novell SMF directory information data.\r\n\r\n";

// writeSmf71User() and smf71UpdateInProgress() take no handle or context, so the update under way
// is state kept behind the functions. A test that writes entries itself has to begin an update
// first and then finish or abandon it.
class Smf71Writer : public ExchangeSite {
  protected:
    void SetUp() override {
        ExchangeSite::SetUp();
        // An empty address turns the output off, so the tests need one here. It must match the To:
        // line in kMessageHead.
        context_.settings.smf71DirSyncWith = "DIRAGENT@NOVELL";
    }
    // Every message must be the information message naming a parcel that
    // holds the update file's bytes; returns the parcels in message order.
    std::vector<std::string> sentUpdates() {
        std::vector<std::string> parcels;
        for (const auto& message : queued("IN")) {
            const std::size_t at = kMessageHead.size();
            EXPECT_EQ(message.text.substr(0, at), kMessageHead);
            // If no newline follows the name, the rest of the text is taken as the name, and the
            // comparison with kMessageTail fails on an empty string.
            const std::string name = message.text.substr(at, message.text.find('\n', at) - at);
            EXPECT_EQ(message.text.substr(at + name.size()), kMessageTail);
            parcels.push_back(parcel(name));
        }
        // Equal counts also rule out a parcel that was written but that no message names.
        EXPECT_EQ(queued("IPARCEL").size(), parcels.size());
        return parcels;
    }
};

TEST_F(Smf71Writer, IncrementalUpdateWithOneCreateAndOneDelete) {
    beginSmf71Update(context_, false, "");
    // SMF-Name turns the name round at the comma: "Smith, John" in SALESWG becomes John
    // Smith@SALESWG. The last two arguments are the workgroup, which goes with the long name, and
    // the host, which goes with the short name.
    writeSmf71User(Smf71EntryMode::Create, {"Smith, John", "JSMITH", true, true}, "SALESWG",
                   "SALES");
    // All that follows the comma moves to the front, giving Ann Marie Lee. The empty short name
    // still gets its line, holding only the host: @SALES.
    writeSmf71User(Smf71EntryMode::Delete, {"Lee, Ann Marie", "", true, true}, "SALESWG", "SALES");
    finishSmf71Update(context_);
    const std::string expected =
        "[PREAMBLE]\r\nOrigin=OURHOST\r\nVersion=1\r\nDate= 7-May-1996  9:05:03\r\n"
        "Type=Update\r\n\r\n"
        "[USER] (CREATE)\r\nSMF-Name=John Smith@SALESWG\r\nFullName=Smith, John\r\n"
        "SMF-Short-Name=JSMITH@SALES\r\n\r\n"
        "[USER] (DELETE)\r\nSMF-Name=Ann Marie Lee@SALESWG\r\nFullName=Lee, Ann Marie\r\n"
        "SMF-Short-Name=@SALES\r\n\r\n";
    EXPECT_EQ(readFile(pub("ZVCCMAIL.T71")), expected);
    EXPECT_EQ(sentUpdates(), std::vector<std::string>{expected});
}

TEST_F(Smf71Writer, ShortNameLineOnlyForSmf70Names) {
    beginSmf71Update(context_, true, "WG");
    // Each user breaks one half of the short address: here the name is too long for a good host,
    // below the host has an underscore. The line is left out rather than cut, and the user is
    // still listed.
    writeSmf71User(Smf71EntryMode::Create, {"Ann", "TOOLONGNAME", true, true}, "WG", "HOST");
    writeSmf71User(Smf71EntryMode::Create, {"Bob", "BOB", true, true}, "WG", "HOST_1");
    finishSmf71Update(context_);
    EXPECT_EQ(readFile(pub("ZVCCMAIL.T71")),
              "[PREAMBLE]\r\nOrigin=OURHOST\r\nVersion=1\r\nDate= 7-May-1996  9:05:03\r\n"
              "Work-Group=WG\r\nType=Full\r\n\r\n"
              "[USER]\r\nSMF-Name=Ann@WG\r\nFullName=Ann\r\n\r\n"
              "[USER]\r\nSMF-Name=Bob@WG\r\nFullName=Bob\r\n\r\n");
}

TEST_F(Smf71Writer, NothingIsSentWithOutputOffOrWithoutEntries) {
    struct Case {
        const char* longName;
        const char* with;
        int users;
    };
    // Each case takes away one condition only: the address to send to, the gateway's own long
    // name, or the entries.
    for (const Case& c : {Case{"OURHOST", "", 1}, Case{"", "DIRAGENT@NOVELL", 1},
                          Case{"OURHOST", "DIRAGENT@NOVELL", 0}}) {
        // A file left by an earlier case would spoil the check for existence below.
        fs::remove(pub("ZVCCMAIL.T71"));
        context_.settings.smf71LongName = c.longName;
        context_.settings.smf71DirSyncWith = c.with;
        beginSmf71Update(context_, false, "");
        for (int i = 0; i < c.users; ++i) {
            writeSmf71User(Smf71EntryMode::Create, {"Smith, John", "JSMITH", true, true}, "WG",
                           "H");
        }
        finishSmf71Update(context_);
        // With the output off not even the file is made; with it on and no users the file is there
        // but is not sent.
        EXPECT_EQ(fs::exists(pub("ZVCCMAIL.T71")), c.users == 0) << c.longName << c.with;
    }
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_TRUE(queued("IPARCEL").empty());
}

TEST_F(Smf71Writer, UpdateWithoutItsParcelIsNotSent) {
    // Without the directory the parcel cannot be written, and a message sent anyway would name a
    // parcel that does not exist.
    fs::remove_all(site_ / "IPARCEL");
    beginSmf71Update(context_, false, "");
    writeSmf71User(Smf71EntryMode::Create, {"Smith, John", "JSMITH", true, true}, "WG", "H");
    finishSmf71Update(context_);
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_NE(log().find("Error creating temp file in "), std::string::npos);
}

// A write that fails (the update file on a full disk) ends the update at
// once, so the user scan's journal takes no entry that is not going to be
// sent; the update is not sent.
TEST_F(Smf71Writer, AFailedWriteIsKnownAtOnceAndNothingIsSent) {
    beginSmf71Update(context_, false, "");
    EXPECT_TRUE(smf71UpdateInProgress());
    abandonSmf71Update();
    fs::remove(pub("ZVCCMAIL.T71"));
    // /dev/full opens normally but fails each write as a full disk does, so the failure comes from
    // writing, not from opening. The old file has to go first, since a link cannot be made over
    // it.
    fs::create_symlink("/dev/full", pub("ZVCCMAIL.T71"));
    beginSmf71Update(context_, false, "");
    // Already false before any user is written: the failed write of the preamble is noticed in the
    // begin call itself.
    EXPECT_FALSE(smf71UpdateInProgress());
    writeSmf71User(Smf71EntryMode::Create, {"Smith, John", "JSMITH", true, true}, "WG", "H");
    EXPECT_FALSE(smf71UpdateInProgress());
    EXPECT_FALSE(finishSmf71Update(context_));
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_TRUE(queued("IPARCEL").empty());
    EXPECT_NE(log().find("Error writing ZVCCMAIL.T71: the SMF-71 update is not sent\n"),
              std::string::npos);
}

TEST_F(Smf71Writer, FullUpdateSendsOneMessagePerWorkgroup) {
    // Rows are post office, host and workgroup. SALES and sales count as one workgroup, spelled as
    // in the first row, and the row without a workgroup gets no update, so four rows make two
    // messages.
    mapping({{"PO1", "SALES1", "SALES"},
             {"PO2", "MKT", "MARKETING"},
             {"PO3", "SALES2", "sales"},
             {"PO4", "NOWG", ""}});
    hostStore("SALES1", {{"Smith, John", "JSMITH"}});
    hostStore("SALES2", {{"Brown, Bob", "BBROWN"}, {"Cox, Cy", "CCOX"}});
    hostStore("MKT", {{"Dean, Di", "DDEAN"}});
    hostStore("NOWG", {{"Eve, Em", "EEVE"}});
    runFullSmf71Update(context_);
    const auto updates = sentUpdates();
    ASSERT_EQ(updates.size(), 2u);
    const std::string preamble =
        "[PREAMBLE]\r\nOrigin=OURHOST\r\nVersion=1\r\nDate= 7-May-1996  9:05:03\r\n";
    // Users of both hosts share this update, yet each short name keeps its own host: SALES1 for
    // Smith, SALES2 for Brown and Cox.
    EXPECT_EQ(updates[0], preamble +
                              "Work-Group=SALES\r\nType=Full\r\n\r\n"
                              "[USER]\r\nSMF-Name=John Smith@SALES\r\nFullName=Smith, John\r\n"
                              "SMF-Short-Name=JSMITH@SALES1\r\n\r\n"
                              "[USER]\r\nSMF-Name=Bob Brown@SALES\r\nFullName=Brown, Bob\r\n"
                              "SMF-Short-Name=BBROWN@SALES2\r\n\r\n"
                              "[USER]\r\nSMF-Name=Cy Cox@SALES\r\nFullName=Cox, Cy\r\n"
                              "SMF-Short-Name=CCOX@SALES2\r\n\r\n");
    EXPECT_EQ(updates[1], preamble +
                              "Work-Group=MARKETING\r\nType=Full\r\n\r\n"
                              "[USER]\r\nSMF-Name=Di Dean@MARKETING\r\nFullName=Dean, Di\r\n"
                              "SMF-Short-Name=DDEAN@MKT\r\n\r\n");
    const std::string text = log();
    EXPECT_NE(text.find("Generating full directory update to SMF-71...\n"
                        "MHS:  Adding Smith, John (Smith, John@SALES)\n"),
              std::string::npos);
    EXPECT_NE(text.find("SMF-71 Directory Update Complete.\n"), std::string::npos);
}

TEST_F(Smf71Writer, FullUpdateWithoutMappingTableDoesNothing) {
    // No mapping() call comes before this, so the run has to end before it logs its "Generating"
    // line.
    runFullSmf71Update(context_);
    EXPECT_TRUE(queued("IN").empty());
    EXPECT_EQ(log().find("Generating"), std::string::npos);
}

}  // namespace
}  // namespace zv::gateway::dirsync
