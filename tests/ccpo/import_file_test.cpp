// The import file parser against files as the gateway writes them.
#include "sim/ccpo/import_file.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Parses whole import files held as strings and checks the messages, or the error, that come back.
// This sample is a complete file with headers, a text item and two file items; the tests after it
// use shorter files for text that looks like headers, several messages in one file, and refusals.
// The result carries a success flag, so each test looks at that before it reads any message.
const std::string kGatewayFile =
    "Message:\r\n"
    "From: jsmith@SALES (John Smith) at MHSGATE\r\n"
    "Date: 1/12/96 12:05AM\r\n"
    "To: Jones, Ann at ACCOUNTING\r\n"
    "*Cc: bob@SALES at MHSGATE\r\n"
    "Bcc: Lee, Ann\r\n"
    "Subject: Quarterly figures\r\n"
    "RRQ: MSG-0042\r\n"
    "Contents:\r\n"
    "\r\n"
    "Text item: Text_1\r\n"
    "\r\n"
    "\r\nFirst line after a blank\r\n  indented\r\n"
    "\r\n"
    "File item: MESSAGE.TXT \r\n"
    "\r\n"
    "File item: F:\\MHS\\MAIL\\GATES\\MHSGATE\\OPARCEL\\0000A1B2 \r\n"
    "\r\n";

TEST(ImportFile, ReadsEveryPartOfAGatewayFile) {
    const ImportFileParse parse = parseImportFile(kGatewayFile);
    ASSERT_TRUE(parse.ok) << parse.error;
    ASSERT_EQ(parse.messages.size(), 1u);
    const ImportMessage& m = parse.messages[0];
    EXPECT_EQ(m.sender, "jsmith@SALES (John Smith) at MHSGATE");
    EXPECT_EQ(m.dateText, "1/12/96 12:05AM");
    ASSERT_EQ(m.recipients.size(), 3u);
    EXPECT_EQ(m.recipients[0].field, RecipientField::To);
    // The star before a header label is what sets this flag: the plain To: line leaves it clear,
    // while the *Cc: line below has it set.
    EXPECT_FALSE(m.recipients[0].shownOnly);
    EXPECT_EQ(m.recipients[0].address, "Jones, Ann at ACCOUNTING");
    EXPECT_EQ(m.recipients[1].field, RecipientField::Cc);
    EXPECT_TRUE(m.recipients[1].shownOnly);
    EXPECT_EQ(m.recipients[2].field, RecipientField::Bcc);
    // Lines count from 1 at "Message:", so From, Date, To and *Cc take 2 to 5 and the Bcc line is
    // 6.
    EXPECT_EQ(m.recipients[2].line, 6);
    EXPECT_EQ(m.subject, "Quarterly figures");
    // The single RRQ: line supplies both the request and its id.
    EXPECT_TRUE(m.receiptRequested);
    EXPECT_EQ(m.receiptId, "MSG-0042");
    // The body keeps its own blank first line and its last line end; only
    // the line end the writer added is gone.
    EXPECT_EQ(m.text, "\r\nFirst line after a blank\r\n  indented\r\n");
    ASSERT_EQ(m.files.size(), 2u);
    // The writer leaves a blank after the path, which must not become part of the name.
    EXPECT_EQ(m.files[0].path, "MESSAGE.TXT");
    EXPECT_EQ(m.files[1].path, "F:\\MHS\\MAIL\\GATES\\MHSGATE\\OPARCEL\\0000A1B2");
    EXPECT_EQ(m.files[1].dateText, "");
}

TEST(ImportFile, TextWithoutFinalLineEndAndLinesThatLookLikeKeywords) {
    // Once the text item has begun, header labels are plain text. The "Message:" here has no blank
    // line before it and no From: after it, unlike the one that starts the second message in the
    // next test, so it does not split the file.
    const std::string file =
        "Message:\r\nFrom: a\r\nTo: b\r\nSubject: s\r\nContents:\r\n\r\nText item: Text_1\r\n\r\n"
        "To: not a header\r\nMessage:\r\nSubject: still text\r\nlast\r\n";
    const ImportFileParse parse = parseImportFile(file);
    ASSERT_TRUE(parse.ok) << parse.error;
    ASSERT_EQ(parse.messages.size(), 1u);
    EXPECT_EQ(parse.messages[0].text,
              "To: not a header\r\nMessage:\r\nSubject: still text\r\nlast");
    EXPECT_TRUE(parse.messages[0].files.empty());
}

TEST(ImportFile, SeveralMessagesAndBareLineEnds) {
    // The body is followed by two line ends; one belongs to the text and the other to the writer,
    // which leaves "body one\n". The second message has no text item at all and is still complete,
    // with a Cc: line as its sole recipient.
    const std::string file =
        "Message:\nFrom: a\nTo: b\nSubject: one\nText item: Text_1\n\nbody one\n\n"
        "Message:\nFrom: c\nCc: d\nSubject: two\n";
    const ImportFileParse parse = parseImportFile(file);
    ASSERT_TRUE(parse.ok) << parse.error;
    ASSERT_EQ(parse.messages.size(), 2u);
    EXPECT_EQ(parse.messages[0].text, "body one\n");
    EXPECT_EQ(parse.messages[1].sender, "c");
    EXPECT_EQ(parse.messages[1].text, "");
}

TEST(ImportFile, RefusesBadFilesWithTheLine) {
    struct Case {
        const char* content;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 0: the import file holds no message"},
        {"From: a\r\n", "line 1: expected \"Message:\""},
        {"Message:\r\nFrom: a\r\nX-Priority: high\r\nTo: b\r\n", "line 3: unknown header line"},
        {"Message:\r\nTo: b\r\nSubject: s\r\n", "line 1: the message has no From: line"},
        {"Message:\r\nFrom: a\r\n*To: b\r\n", "line 1: the message has no To:, Cc: or Bcc:"},
        {"Message:\r\nFrom: a\r\nTo: b\r\nContents:\r\nHello\r\n",
         "line 5: expected \"File item:\""},
        {"Message:\r\nFrom: a\r\nTo: b\r\nFile item: X\r\ntext\r\n",
         "line 5: expected \"File item:\""},
        {"Message:\r\nFrom: a\r\nTo: b\r\nFile item:   \r\n", "line 4: \"File item:\" without"},
    };
    for (const Case& c : cases) {
        const ImportFileParse parse = parseImportFile(c.content);
        EXPECT_FALSE(parse.ok) << c.content;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // error begins with the expected words and leaves the rest of it free.
        EXPECT_EQ(parse.error.rfind(c.error, 0), 0u) << parse.error;
    }
}

}  // namespace
}  // namespace zv::sim
