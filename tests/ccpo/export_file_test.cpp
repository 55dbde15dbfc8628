// The export file as the gateway's reader expects it.
#include "sim/ccpo/export_file.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Compares the text of an export file byte for byte with what a filled message should give, then
// checks a message with a broken subject and no date. The formatter takes the whole message at
// once and returns the finished text, with header lines first, then the text item, then the file
// items.
TEST(ExportFile, WritesHeaderTextAndFileItems) {
    ExportMessage m;
    m.sender = "Jones, Ann";
    m.dateText = "12/22/26 2:34PM";
    // The order is mixed on purpose: output is grouped as To, Cc, Bcc and keeps the given order
    // within a group. A false flag puts a star before the label, except that such a Bcc is left
    // out altogether.
    m.recipients = {
        {RecipientField::Bcc, true, "hidden@X at MHSGATE"},
        {RecipientField::Cc, false, "Smith, Bob"},
        {RecipientField::To, true, "jsmith@SALES at MHSGATE"},
        {RecipientField::Bcc, false, "other at ELSEWHERE"},
        {RecipientField::To, false, "Lee, Ann"},
    };
    m.subject = "Figures";
    m.receiptRequested = true;
    // Bare and full line ends both come out as CR LF, and the last line gains the one it lacks.
    m.text = "line one\nline two\r\n\nend";
    m.files = {{"REPORT.DOC", "3/15/96 10:30AM"}, {"NOTES.TXT", ""}};
    EXPECT_EQ(formatExportFile(m),
              "Message:\r\n"
              "From: Jones, Ann\r\n"
              "Date: 12/22/26 2:34PM\r\n"
              "To: jsmith@SALES at MHSGATE\r\n"
              "*To: Lee, Ann\r\n"
              "*Cc: Smith, Bob\r\n"
              "Bcc: hidden@X at MHSGATE\r\n"
              "Subject: Figures\r\n"
              "Receipt Requested\r\n"
              "Contents:\r\n\r\n"
              "Text item: Text_1\r\n\r\n"
              "line one\r\nline two\r\n\r\nend\r\n"
              "File item: REPORT.DOC 3/15/96 10:30AM\r\n\r\n"
              "File item: NOTES.TXT\r\n\r\n");
}

TEST(ExportFile, HeaderValuesStayOnOneLine) {
    ExportMessage m;
    m.sender = "a";
    m.recipients = {{RecipientField::To, true, "b at G"}};
    // CR and LF each become a blank, hence the two blanks expected below. Let through, they would
    // make "lines" a header line of its own.
    m.subject = "two\r\nlines";
    const std::string out = formatExportFile(m);
    EXPECT_NE(out.find("Subject: two  lines\r\n"), std::string::npos);
    EXPECT_EQ(out.find("Date:"), std::string::npos);
}

}  // namespace
}  // namespace zv::sim
