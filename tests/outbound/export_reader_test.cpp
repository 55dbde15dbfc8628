// EXPORT.DAT header prefixes, the start of the text and the file items.
#include "gateway/outbound/export_reader.h"

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "tests/outbound/outbound_test_site.h"

namespace zv::gateway::outbound {
namespace {

using Strings = std::vector<std::string>;

// Holds what the header and file item passes found, together with the line that bodyStart points
// at, so that tests can check the position by its text.
struct Read {
    OutboundMessage message;
    std::string textLine;  // the line at bodyStart
};

// The order matters: readExportHeader fills the message and sets bodyStart, and collectFileItems
// then adds attachments to the same message and moves the reader on, so the text line can be read
// only after seeking back. The results of that seek and read are not checked, because an export
// without text is a valid case that leaves the line empty.
Read readExport(testing::TestSite& site, const std::string& bytes) {
    site.put("PUBLIC/EXPORT.DAT", bytes);
    platform::DosFile file =
        platform::openFile(site.context.publicDirectory() + "EXPORT.DAT", platform::Access::Read);
    ExportLineReader reader(file);
    Read read;
    readExportHeader(reader, read.message);
    collectFileItems(reader, read.message);
    reader.seek(read.message.bodyStart);
    reader.readLine(read.textLine);
    return read;
}

// Prefixes match in any case. A "*" marks a recipient who is only shown: "*To:" fills toList but
// not sendToList. "Bcc:" does the reverse, and plain "To:" and "cc:" fill both their own list and
// sendToList. A "To:" with nothing but blanks adds no one, and an unknown prefix is passed over
// without ending the header.
TEST(ExportReaderTest, HeaderPrefixesFillTheMessage) {
    testing::TestSite site;
    Read read = readExport(site,
                           "Message:\r\n"
                           "from:   Jones, Ann\r\n"
                           "To: jdoe@SALES\r\n"
                           "*To: Jones, Ann at ACCOUNTING\r\n"
                           "Bcc: x@y\r\n"
                           "*CC: Roe, Pat\r\n"
                           "cc: Lee, Kim\r\n"
                           "To:   \r\n"
                           "DATE: 3/15/96 10:30AM\r\n"
                           "Subject:  Hello there \r\n"
                           "Not deliverable: Mailbox full\r\n"
                           "RRT: M1\r\n"
                           "Receipt Requested\r\n"
                           "X-Other: ignored\r\n"
                           "Contents:\r\n"
                           "text\r\n");
    const OutboundMessage& m = read.message;
    EXPECT_EQ(m.sender, "Jones, Ann");
    EXPECT_EQ(m.toList, (Strings{"jdoe@SALES", "Jones, Ann at ACCOUNTING"}));
    EXPECT_EQ(m.copiesToList, (Strings{"Roe, Pat", "Lee, Kim"}));
    EXPECT_EQ(m.sendToList, (Strings{"jdoe@SALES", "x@y", "Lee, Kim"}));
    EXPECT_EQ(m.dateText, "3/15/96 10:30AM");
    // Blanks before the value are dropped, but those at its end are kept.
    EXPECT_EQ(m.subject, "Hello there ");
    // Unlike the other fields, this one keeps the whole line with its prefix.
    EXPECT_EQ(m.notDeliverableLine, "Not deliverable: Mailbox full");
    EXPECT_EQ(m.receiptFor, "M1");
    EXPECT_TRUE(m.receiptRequested);
    EXPECT_EQ(read.textLine, "text");
}

// "RRQ" asks for a receipt just as "Receipt Requested" does, and a "Text item:" line ends the
// header without a "Contents:" line.
TEST(ExportReaderTest, ShownOnlyRecipientsGiveNothingToDeliver) {
    testing::TestSite site;
    Read read = readExport(site, "From: a\r\n*To: b\r\n*Cc: c\r\nRRQ yes\r\nText item: x\r\n");
    EXPECT_TRUE(read.message.sendToList.empty());
    EXPECT_EQ(read.message.toList, Strings{"b"});
    EXPECT_TRUE(read.message.receiptRequested);
}

// Blank lines before and after the first "Text item: Text_1" line are skipped together with it, in
// any case and with anything behind the name. Only one such line is skipped: a second one, or one
// for Text_2, is already text. Blanks at the start of the first text line are kept.
TEST(ExportReaderTest, TextStartsBehindBlankLinesAndTheFirstTextItem) {
    const struct {
        std::string afterHeader;
        std::string textLine;
    } cases[] = {
        {"Contents:\r\n\r\nText item: Text_1\r\n\r\n  first\r\n", "  first"},
        {"Contents:\r\n   \r\ntext item: text_1 (plain)\r\nfirst\r\n", "first"},
        {"Contents:\r\nText item: Text_1\r\nText item: Text_1\r\n", "Text item: Text_1"},
        {"Text item: Text_1\r\n\r\nfirst\r\n", "first"},
        {"Contents:\r\nText item: Text_2\r\n", "Text item: Text_2"},
        {"Contents:\r\n\r\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        testing::TestSite site;
        Read read = readExport(site, "From: a\r\nTo: b\r\n" + c.afterHeader);
        EXPECT_EQ(read.textLine, c.textLine) << c.afterHeader;
    }
}

// File items are found between lines of text as well. The name ends at the first blank or tab, and
// what follows the run of blanks is the date, which stays empty when the line has only a name.
TEST(ExportReaderTest, FileItemsGiveNameAndDate) {
    testing::TestSite site;
    Read read = readExport(site,
                           "To: b\r\nContents:\r\ntext\r\n"
                           "File item: REPORT.DOC 3/15/96 10:30AM\r\n"
                           "more text\r\n"
                           "FILE ITEM:   DATA.BIN\t  1/2/97 1:00PM\r\n"
                           "File item: PLAIN\r\n");
    ASSERT_EQ(read.message.attachments.size(), 3u);
    EXPECT_EQ(read.message.attachments[0].fileName, "REPORT.DOC");
    EXPECT_EQ(read.message.attachments[0].dateText, "3/15/96 10:30AM");
    EXPECT_EQ(read.message.attachments[1].fileName, "DATA.BIN");
    EXPECT_EQ(read.message.attachments[1].dateText, "1/2/97 1:00PM");
    EXPECT_EQ(read.message.attachments[2].fileName, "PLAIN");
    EXPECT_EQ(read.message.attachments[2].dateText, "");
}

// The file item line that ends the header has already been read by then, yet it must still become
// the first attachment. The text begins behind the "Text item:" line that follows it, not at the
// file item.
TEST(ExportReaderTest, AHeaderEndingAtAFileItemKeepsThatFile) {
    testing::TestSite site;
    Read read = readExport(site,
                           "To: b\r\n"
                           "File item: FIRST.DOC 3/15/96 10:30AM\r\n"
                           "Text item: Text_1\r\n"
                           "\r\n"
                           "hello\r\n"
                           "File item: SECOND.DOC\r\n");
    EXPECT_EQ(read.textLine, "hello");
    ASSERT_EQ(read.message.attachments.size(), 2u);
    EXPECT_EQ(read.message.attachments[0].fileName, "FIRST.DOC");
    EXPECT_EQ(read.message.attachments[1].fileName, "SECOND.DOC");
}

// A name is refused if it holds a path separator, a colon or "..", if it is too long, or if it is
// a DOS device name in any case, with or without an extension. COM10 is not a device name, so
// COM10.TXT is kept.
TEST(ExportReaderTest, FileItemsThatNameNoPlainFileAreLeftOutAndLogged) {
    testing::TestSite site;
    Read read = readExport(site,
                           "To: b\r\nContents:\r\n"
                           "File item: ..\\ZVCCMAIL.INI\r\n"
                           "File item: C:AUTOEXEC.BAT\r\n"
                           "File item: sub/x.txt\r\n"
                           "File item: ..\r\n"
                           "File item: a..b\r\n"
                           "File item: \r\n"
                           "File item: OK.TXT\r\n"
                           "File item: NUL.TXT\r\n"
                           "File item: con\r\n"
                           "File item: Lpt1.doc\r\n"
                           "File item: COM10.TXT\r\n"
                           "File item: " +
                               std::string(80, 'n') + "\r\n");
    ASSERT_EQ(read.message.attachments.size(), 2u);
    EXPECT_EQ(read.message.attachments[0].fileName, "OK.TXT");
    EXPECT_EQ(read.message.attachments[1].fileName, "COM10.TXT");
    std::string log = site.log();
    for (const char* name : {"..\\ZVCCMAIL.INI", "C:AUTOEXEC.BAT", "sub/x.txt", "a..b", "NUL.TXT",
                             "con", "Lpt1.doc"}) {
        EXPECT_NE(
            log.find(std::string("File item name refused, attachment left out: ") + name + "\n"),
            std::string::npos)
            << name;
    }
    // An item without a name has its own log line, as there is no name to show.
    EXPECT_NE(log.find("File item without a file name left out.\n"), std::string::npos);
    EXPECT_NE(log.find(std::string(80, 'n')), std::string::npos);
}

// Each recipient list stops at 1000 entries, so user999 is the last one in, and the attachment
// table stops at 64, ending with F63.TXT. The remaining 100 - 64 = 36 files are not lost from the
// message but noted in surplusFiles.
TEST(ExportReaderTest, ListsAndTheAttachmentTableStopAtTheirCapacity) {
    testing::TestSite site;
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes += "To: user" + std::to_string(i) + "\r\n";
    }
    bytes += "Contents:\r\n";
    for (int i = 0; i < 100; ++i) {
        bytes += "File item: F" + std::to_string(i) + ".TXT\r\n";
    }
    Read read = readExport(site, bytes);
    EXPECT_EQ(read.message.toList.size(), 1000u);
    EXPECT_EQ(read.message.sendToList.size(), 1000u);
    EXPECT_EQ(read.message.sendToList.back(), "user999");
    EXPECT_EQ(read.message.attachments.size(), 64u);
    EXPECT_EQ(read.message.attachments.back().fileName, "F63.TXT");
    EXPECT_EQ(read.message.surplusFiles.size(), 36u);
    std::string log = site.log();
    EXPECT_NE(log.find("Too many recipients, address left out: user4999\n"), std::string::npos);
    // Each "To:" line goes into two lists, and both are full at user1000; the address must still
    // not be logged twice in a row.
    EXPECT_EQ(log.find("left out: user1000\nToo many recipients, address left out: user1000\n"),
              std::string::npos);
    EXPECT_NE(log.find("Too many file items, attachment left out: F99.TXT\n"), std::string::npos);
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Such bytes may
// form line ends and even prefixes by chance, so the test checks limits rather than exact lists.
TEST(ExportReaderTest, BinaryJunkAndLongLinesAreReadWithoutHarm) {
    testing::TestSite site;
    std::string junk;
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        junk.push_back(static_cast<char>(random()));
    }
    Read read = readExport(site, "To: " + std::string(5000, 'x') + "\r\n" + junk);
    ASSERT_FALSE(read.message.sendToList.empty());
    // The line reader cuts the line at 149 characters, and "To: " takes 4 of them, which leaves
    // 145. The rest of the x's come as further lines without a prefix and add no recipient.
    EXPECT_EQ(read.message.sendToList[0], std::string(145, 'x'));
    // No address can be longer than the line it came from, and none may carry a NUL from the junk.
    for (const std::string& address : read.message.sendToList) {
        EXPECT_LE(address.size(), 149u);
        EXPECT_EQ(address.find('\0'), std::string::npos);
    }
}

}  // namespace
}  // namespace zv::gateway::outbound
