// The SMF message and parcels written for an exported message, byte for byte.
#include "gateway/outbound/smf_composer.h"

#include <gtest/gtest.h>

#include "gateway/outbound/export_reader.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "tests/outbound/outbound_test_site.h"

namespace zv::gateway::outbound {
namespace {

// Feeds export text through the header reader and the composer, then compares the resulting
// message, parcels and log with exact expected bytes. `compose` writes EXPORT.DAT into the test
// site, reads the header into `message` and lets the composer take the body from the same reader;
// `smf` and `textOf` then fetch the result. `message` outlives the call so that tests can inspect
// its attachments. The clock is pinned for the length of a test because an attachment without a
// date gets today's.
class SmfComposerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Today is 22 December 2026, which an undated file item shows as 22-Dec-26 0:00. The hour
        // is set to 14 so that a time of day slipping into that value would be noticed.
        platform::setClockForTesting([] {
            platform::DateTime today;
            today.year = 2026;
            today.month = 12;
            today.day = 22;
            today.hour = 14;
            return today;
        });
    }
    // The clock override is process-wide, so the pinned date must not stay in place for later
    // tests.
    void TearDown() override { platform::setClockForTesting({}); }

    // Reads EXPORT.DAT from the given bytes and composes it; the converter
    // marks every address it was given.
    ComposeOutcome compose(const std::string& exportBytes) {
        site.put("PUBLIC/EXPORT.DAT", exportBytes);
        platform::DosFile file = platform::openFile(site.context.publicDirectory() + "EXPORT.DAT",
                                                    platform::Access::Read);
        ExportLineReader reader(file);
        // A test may compose several times; without a fresh message, recipients and attachments of
        // the previous round would still be in it.
        message = OutboundMessage();
        // The header must be read first: it leaves the reader at the body, where the composer
        // carries on.
        readExportHeader(reader, message);
        // The m: prefix makes it visible in the output which addresses went through the converter.
        return composeOutboundSmf(site.context, message, reader,
                                  [](const std::string& address) { return "m:" + address; });
    }
    // The one message file in IN\.
    std::string smf() {
        std::vector<std::string> names = site.list("IN");
        // An ASSERT cannot be used in a function that returns a value, so the count is only
        // expected here and the next line guards the access to the first name.
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? "" : site.read("IN/" + names[0]);
    }
    // Header through the empty line, and the text behind it.
    std::string textOf(const std::string& file) { return file.substr(file.find("\n\n") + 2); }

    testing::TestSite site;
    OutboundMessage message;
};

// Starred recipients appear in To and Copies-to but not in Send-to, which joins the unstarred To,
// Cc and Bcc addresses: jdoe, Lee and x@y. RRQ shows as the second letter Y in MCB-options, and
// 10:30PM becomes 22:30. MISSING.TXT is never put in PUBLIC, so three file items give two
// attachments.
TEST_F(SmfComposerTest, WritesEveryHeaderLineInOrderWithListsAndParcels) {
    // Line ends, a 0x1A byte and, in the next file, a leading NUL would be changed or cut by a
    // text-mode copy; the parcels must hold them unchanged.
    site.put("PUBLIC/REPORT.DOC", "report bytes\r\n\x1a");
    site.put("PUBLIC/DATA.BIN", std::string("\0\1\2\3", 4));
    ASSERT_EQ(compose("Message:\r\n"
                      "From: Jones, Ann\r\n"
                      "Date: 3/15/96 10:30PM\r\n"
                      "To: jdoe@SALES\r\n"
                      "*To: Smith, Bob at ACCOUNTING\r\n"
                      "Cc: Lee, Kim\r\n"
                      "*Cc: Roe, Pat\r\n"
                      "Bcc: x@y\r\n"
                      "Subject: Hello\r\n"
                      "RRQ\r\n"
                      "Contents:\r\n"
                      "\r\n"
                      "Text item: Text_1\r\n"
                      "\r\n"
                      "  Dear all,\r\n"
                      "\r\n"
                      "    indented\r\n"
                      "  bye\r\n"
                      "File item: REPORT.DOC 3/15/96 10:30AM\r\n"
                      "File item: MISSING.TXT 1/2/97 12:05PM\r\n"
                      "File item: DATA.BIN\r\n"),
              ComposeOutcome::Delivered);
    // Parcel names are chosen at run time, so they are read from the directory. The expected
    // header relies on their ascending order being the order of the file items.
    std::vector<std::string> parcels = site.list("IPARCEL");
    ASSERT_EQ(parcels.size(), 2u);
    EXPECT_EQ(smf(),
              "\x03\n"
              "From: m:Jones, Ann\n"
              "Subject: Hello\n"
              "Date: 15-Mar-96 22:30\n"
              "MCB-options: NYYNDDD\n"
              "To: m:jdoe@SALES,\n"
              " m:Smith, Bob at ACCOUNTING\n"
              "Copies-to: m:Lee, Kim,\n"
              " m:Roe, Pat\n"
              "Send-to: m:jdoe@SALES,\n"
              " m:Lee, Kim,\n"
              " m:x@y\n"
              "Attachment: " +
                  parcels[0] + ",\n " + parcels[1] +
                  "\n"
                  "Attachment-name: REPORT.DOC,\n"
                  " DATA.BIN\n"
                  "Attachment-date: 15-Mar-96 10:30,\n"
                  " 22-Dec-26 0:00\n"
                  "\n"
                  "Dear all,\r\n"
                  "\r\n"
                  "  indented\r\n"
                  "bye\r\n");
    EXPECT_EQ(site.read("IPARCEL/" + parcels[0]), "report bytes\r\n\x1a");
    EXPECT_EQ(site.read("IPARCEL/" + parcels[1]), std::string("\0\1\2\3", 4));
    ASSERT_EQ(message.attachments.size(), 2u);
    EXPECT_EQ(message.attachments[1].parcelName, parcels[1]);

    std::string log = site.log();
    // The log gives each Send-to address a line of its own instead of a folded list. Because the
    // lines are matched as one block, a starred recipient logged between them would fail the test.
    EXPECT_NE(log.find("From: m:Jones, Ann\n"
                       "Subject: Hello\n"
                       "Send-to: m:jdoe@SALES\n"
                       "Send-to: m:Lee, Kim\n"
                       "Send-to: m:x@y\n"
                       "Error opening file attachment:  MISSING.TXT\n"),
              std::string::npos)
        << log;
}

// With no To line the sender fills To, while Send-to still holds just the Bcc address. The RRT
// value M1 returns in In-reply-to and Ret-Message, and the missing date leaves an empty Date line.
// The Not deliverable line moves from the export header to the top of the text, followed by an
// empty line.
TEST_F(SmfComposerTest, ReceiptsNoDateAndNoToListInSmf71) {
    site.context.smfVersionLine = "SMF-71\n";
    ASSERT_EQ(compose("From: Jones, Ann\r\n"
                      "Bcc: x@y\r\n"
                      "Subject: Hello\r\n"
                      "RRT: M1\r\n"
                      "Not deliverable: no such user\r\n"
                      "Contents:\r\n"
                      "text\r\n"),
              ComposeOutcome::Delivered);
    EXPECT_EQ(smf(),
              "SMF-71\n"
              "From: m:Jones, Ann\n"
              "To: m:Jones, Ann\n"
              "Subject: RCPT: Hello\n"
              "Date: \n"
              "MCB-options: NNYNDDD\n"
              "Send-to: m:x@y\n"
              "In-reply-to: M1\n"
              "Ret-Message: <M1>\n"
              "MCB-Type: 1\n"
              "\n"
              "Not deliverable: no such user\r\n"
              "\r\n"
              "text\r\n");
    // The log keeps the subject as exported, without the RCPT: prefix written to the message.
    EXPECT_NE(site.log().find("Subject: Hello\n"), std::string::npos);
}

TEST_F(SmfComposerTest, RemovesTheCommonIndentationOfTheText) {
    // The smallest indentation is cut from every line: 2 from the first pair, and 25 blanks shrink
    // to 23. At most 20 go, so 30 blanks leave 10. Empty lines and a Text item line do not count
    // towards the minimum, but the latter is cut too: losing 3 characters turns Text into t. A tab
    // is no indentation, so that text stays as it is. A file item line in any case ends the text,
    // which drops the b behind it.
    const struct {
        std::string text, written;
    } cases[] = {
        {"  two\r\n    four\r\n", "two\r\n  four\r\n"},
        {"  two\r\n" + std::string(25, ' ') + "\r\n", "two\r\n" + std::string(23, ' ') + "\r\n"},
        {std::string(30, ' ') + "x\r\n", std::string(10, ' ') + "x\r\n"},
        {"   a\r\n\r\nText item: Text_2\r\n   b\r\n", "a\r\n\r\nt item: Text_2\r\nb\r\n"},
        {"\tx\r\n y\r\n", "\tx\r\n y\r\n"},
        {" a\r\nfile ITEM: X\r\n b\r\n", "a\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // `smf` expects exactly one file in IN, so the message of the previous case has to go
        // first.
        for (const std::string& name : site.list("IN")) {
            std::filesystem::remove(site.host("IN/" + name));
        }
        ASSERT_EQ(compose("To: b\r\nContents:\r\n" + c.text), ComposeOutcome::Delivered);
        EXPECT_EQ(textOf(smf()), c.written);
    }
}

// A missing file must not take the later items with it: B.TXT is still attached, and the name
// A.TXT shows up nowhere in the message.
TEST_F(SmfComposerTest, TwoFileItemsOfWhichTheFirstIsMissing) {
    site.put("PUBLIC/B.TXT", "b");
    ASSERT_EQ(compose("To: b\r\nContents:\r\nhi\r\nFile item: A.TXT\r\nFile item: B.TXT\r\n"),
              ComposeOutcome::Delivered);
    std::string file = smf();
    EXPECT_NE(file.find("Attachment-name: B.TXT\n"), std::string::npos);
    EXPECT_EQ(file.find("A.TXT"), std::string::npos);
    EXPECT_EQ(message.attachments.size(), 1u);
}

TEST_F(SmfComposerTest, AnUnreadableDetachedFileIsLeftOutAndKept) {
    // A directory under the item's name exists but cannot be read as a file. Unlike a parcel that
    // cannot be created, this does not hold the message back.
    std::filesystem::create_directories(site.host("PUBLIC/ADIR"));
    ASSERT_EQ(compose("To: b\r\nContents:\r\nhi\r\nFile item: ADIR\r\n"),
              ComposeOutcome::Delivered);
    EXPECT_EQ(smf().find("Attachment"), std::string::npos);
    EXPECT_TRUE(message.attachments.empty());
    EXPECT_TRUE(site.list("IPARCEL").empty());
    EXPECT_TRUE(site.exists("PUBLIC/ADIR"));
}

TEST_F(SmfComposerTest, NoMessageFileInInLeavesNothingBehind) {
    // Without IN the message file cannot be created. The attachment exists, so the empty IPARCEL
    // checked below shows that no parcel is left for a message that was never queued.
    std::filesystem::remove_all(site.host("IN"));
    site.put("PUBLIC/A.TXT", "a");
    EXPECT_EQ(compose("To: b\r\nContents:\r\nhi\r\nFile item: A.TXT\r\n"),
              ComposeOutcome::CreateFailed);
    EXPECT_TRUE(site.list("IPARCEL").empty());
    EXPECT_NE(
        site.log().find("Error creating temp file in " + site.context.gatewayDirectory + "IN\\\n"),
        std::string::npos);
}

// Without a parcel the attachment would be lost: the message waits instead.
TEST_F(SmfComposerTest, AParcelThatCannotBeCreatedStopsTheMessage) {
    std::filesystem::remove_all(site.host("IPARCEL"));
    site.put("PUBLIC/A.TXT", "a");
    EXPECT_EQ(compose("To: b\r\nContents:\r\nhi\r\nFile item: A.TXT\r\n"),
              ComposeOutcome::CreateFailed);
    EXPECT_TRUE(site.list("IN").empty());
    // The attachment stays listed and its source stays in PUBLIC, so nothing is lost by the
    // failure.
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "A.TXT");
    EXPECT_TRUE(site.exists("PUBLIC/A.TXT"));
    EXPECT_NE(site.log().find("Error creating temp file in " + site.context.gatewayDirectory +
                              "IPARCEL\\\n"),
              std::string::npos);
}

// Until everything is written whole, IN\ and IPARCEL\ hold only work names
// that MHS does not take; the final names appear at the hand-over.
TEST_F(SmfComposerTest, FinalNamesAppearOnlyAtTheHandOver) {
    site.put("PUBLIC/A.TXT", std::string(20000, 'a'));
    site.put("PUBLIC/B.TXT", "b");
    const std::string exportBytes =
        "To: b\r\nContents:\r\nhi\r\nFile item: A.TXT\r\nFile item: B.TXT\r\n";
    site.put("PUBLIC/EXPORT.DAT", exportBytes);
    platform::DosFile file =
        platform::openFile(site.context.publicDirectory() + "EXPORT.DAT", platform::Access::Read);
    ExportLineReader reader(file);
    readExportHeader(reader, message);
    std::vector<std::string> inSeen, parcelsSeen;
    std::string toldName;
    // No file has length -1, so the length check below also fails if the callback is never run.
    std::int64_t toldLength = -1;
    // This runs inside the composer, after everything is written and before the renames. It copies
    // the directory lists because the work names are gone once the composer returns.
    auto beforeHandOver = [&](const std::string& name, std::int64_t length,
                              const OutboundMessage&) {
        inSeen = site.list("IN");
        parcelsSeen = site.list("IPARCEL");
        toldName = name;
        toldLength = length;
    };
    ASSERT_EQ(
        composeOutboundSmf(
            site.context, message, reader, [](const std::string& a) { return a; }, beforeHandOver),
        ComposeOutcome::Delivered);
    // The callback is told the final name, without the .$$$ ending the file still carries at that
    // moment.
    EXPECT_EQ(inSeen, std::vector<std::string>{toldName + ".$$$"});
    ASSERT_EQ(message.attachments.size(), 2u);
    EXPECT_EQ(parcelsSeen, (std::vector<std::string>{message.attachments[0].parcelName + ".$$$",
                                                     message.attachments[1].parcelName + ".$$$"}));
    EXPECT_EQ(site.list("IN"), std::vector<std::string>{toldName});
    // The length told before the rename must already be that of the finished file, since a
    // delivery record stores it.
    EXPECT_EQ(static_cast<std::int64_t>(site.read("IN/" + toldName).size()), toldLength);
    EXPECT_EQ(site.list("IPARCEL"), (std::vector<std::string>{message.attachments[0].parcelName,
                                                              message.attachments[1].parcelName}));
    EXPECT_EQ(site.read("IPARCEL/" + message.attachments[0].parcelName), std::string(20000, 'a'));
}

}  // namespace
}  // namespace zv::gateway::outbound
