// Attachment fields, display-name DOS forms, plain file names and SMF dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dos_file_name.h"
#include "gateway/inbound/attachment_fields.h"
#include "gateway/inbound/smf_date.h"

namespace zv::gateway::inbound {
namespace {

using Lines = std::vector<std::string>;

TEST(AttachmentWalk, Cases) {
    struct Case {
        Lines lines;
        AttachmentItem kind;
        std::vector<std::string> expected;
    } cases[] = {
        {{"Attachment: AAA BBB,CCC"}, AttachmentItem::ParcelName, {"AAA", "BBB", "CCC"}},
        {{"Attachment: ABCDEFGHIJKL"}, AttachmentItem::ParcelName, {"ABCDEFGHI"}},
        {{"Attachment: A,", " B"}, AttachmentItem::ParcelName, {"A", "B"}},
        {{"Attachment-name: \"my doc.txt\", plain.txt"},
         AttachmentItem::DisplayName,
         {"\"my doc.txt\"", "plain.txt"}},
        {{"Attachment-name: \"my doc\".txt x"}, AttachmentItem::DisplayName, {"\"my doc\"", "x"}},
        {{"Attachment-name: \"open"}, AttachmentItem::DisplayName, {"\"open\""}},
        {{"Attachment-date: 12 Jan 96 10:30, 1 Feb 97"},
         AttachmentItem::Date,
         {"12 Jan 96 10:30", "1 Feb 97"}},
        {{"Subject: x"}, AttachmentItem::Date, {}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(walkAttachmentField(c.lines, c.kind), c.expected) << c.lines[0];
    }
}

TEST(AttachmentFields, NamesAndDatesByPosition) {
    AttachmentFields fields = readAttachmentFields({
        "Attachment: P1 P2, P3",
        "Attachment-name: \"my doc.txt\", mylongfilename.html",
        "Attachment-date: 12 Jan 96 10:30",
    });
    ASSERT_EQ(fields.attachments.size(), 3u);
    EXPECT_EQ(fields.attachments[0].parcelName, "P1");
    EXPECT_EQ(fields.attachments[0].displayName, "my-doc.txt");
    EXPECT_EQ(fields.attachments[0].date, "12 Jan 96 10:30");
    EXPECT_EQ(fields.attachments[1].displayName, "mylongfi.html");
    EXPECT_EQ(fields.attachments[1].date, "");
    EXPECT_EQ(fields.attachments[2].displayName, "UNKNOWN");
}

TEST(AttachmentFields, UnsafeNamesAndTheLimitAreRefused) {
    std::string many = "Attachment:";
    for (int i = 0; i < 70; ++i) {
        many += " P" + std::to_string(i);
    }
    AttachmentFields fields = readAttachmentFields({many});
    EXPECT_EQ(fields.attachments.size(), 64u);
    EXPECT_EQ(fields.beyondLimit, 6u);

    fields =
        readAttachmentFields({"Attachment: ..\\X, A/B C:D OK", "Attachment-name: n1 n2 n3 n4"});
    ASSERT_EQ(fields.attachments.size(), 1u);
    EXPECT_EQ(fields.attachments[0].parcelName, "OK");
    EXPECT_EQ(fields.attachments[0].displayName, "n4");  // positions are kept
    EXPECT_EQ(fields.refusedNames, (std::vector<std::string>{"..\\X", "A/B", "C:D"}));
    EXPECT_EQ(fields.firstParcelName, "..\\X");  // what directory messages are given
}

TEST(DosFileName, Cases) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"report.final.version.docx", "report.docx"},
        {"mylongfilename.html", "mylongfi.html"},
        {"C:\\DOCS\\LETTER.DOC", "LETTER.DOC"},
        {"a:b", "b"},
        {"my doc.txt", "my-doc.txt"},
        {"noext", "noext"},
        {"a/b.txt", "a-b.txt"},
        {"x.verylongext", "x.verylongext"},
        {"..", ""},
        {"\xE9t\xE9.txt", "-t-.txt"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(common::makeDosFileName(c.in), c.out) << c.in;
    }
}

TEST(PlainFileName, Cases) {
    for (const char* good : {"A1B2C3D4", "REPORT.DOC", "UNKNOWN", "x-y.z"}) {
        EXPECT_TRUE(common::isPlainFileName(good)) << good;
    }
    for (const char* bad : {"", ".", "..", "..X", "A\\B", "A/B", "C:X", "a\tb"}) {
        EXPECT_FALSE(common::isPlainFileName(bad)) << bad;
    }
}

TEST(SmfDate, Cases) {
    struct Case {
        const char* text;
        int year, month, day, hour, minute;
    } cases[] = {
        {"Tue, 12 Jan 96 10:30:15 GMT", 1996, 1, 12, 10, 30},
        {"1 feb 79 0:05", 2079, 2, 1, 0, 5},
        {"1 Feb 80 23:59", 1980, 2, 1, 23, 59},
        {"3 Xyz 2001 7:08", 2001, 0, 3, 7, 8},
        {"garbage", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"99999999999999 Dec", 0, 12, 9999999, 0, 0},
    };
    for (auto& c : cases) {
        SmfDate d = parseSmfDate(c.text);
        EXPECT_EQ(d.year, c.year) << c.text;
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.day, c.day) << c.text;
        EXPECT_EQ(d.hour, c.hour) << c.text;
        EXPECT_EQ(d.minute, c.minute) << c.text;
    }
}

TEST(SmfDate, ImportDateForm) {
    struct Case {
        int hour, minute;
        const char* out;
    } cases[] = {{0, 5, "1/12/96 12:05AM"},
                 {13, 30, "1/12/96 1:30PM"},
                 {12, 0, "1/12/96 12:00PM"},
                 {11, 59, "1/12/96 11:59AM"}};
    for (auto& c : cases) {
        EXPECT_EQ(formatImportDate({1996, 1, 12, c.hour, c.minute}), c.out);
    }
    EXPECT_EQ(formatImportDate({2005, 3, 4, 9, 7}), "3/4/05 9:07AM");
}

}  // namespace
}  // namespace zv::gateway::inbound
