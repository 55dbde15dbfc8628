// Attachment fields: the walk over the attachment lines, names and dates by
// position, refused names and the limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateway/inbound/attachment_fields.h"

namespace zv::gateway::inbound {
namespace {

using Lines = std::vector<std::string>;

// Each kind reads its own field with its own separators. Parcel names end at a blank or comma and
// are cut to nine characters, so ABCDEFGHIJKL gives ABCDEFGHI. Display names keep their quotes and
// the blanks inside them; text stuck to a closing quote is dropped and an open quote is closed.
// Dates end at commas only, which keeps the blanks in "12 Jan 96 10:30".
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

// The three lists are joined by index, and the shorter ones are filled up: the second attachment
// gets an empty date, the third also the name UNKNOWN.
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
    // The part before the dot is cut to eight characters, while the four-letter extension stays.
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
    // 70 names less the 64 kept: the rest are counted, not stored.
    EXPECT_EQ(fields.beyondLimit, 6u);

    fields =
        readAttachmentFields({"Attachment: ..\\X, A/B C:D OK", "Attachment-name: n1 n2 n3 n4"});
    ASSERT_EQ(fields.attachments.size(), 1u);
    // OK is the fourth name; the three refused before it used up n1 to n3.
    EXPECT_EQ(fields.attachments[0].parcelName, "OK");
    EXPECT_EQ(fields.attachments[0].displayName, "n4");  // positions are kept
    EXPECT_EQ(fields.refusedNames, (std::vector<std::string>{"..\\X", "A/B", "C:D"}));
    EXPECT_EQ(fields.firstParcelName, "..\\X");  // what directory messages are given
}

}  // namespace
}  // namespace zv::gateway::inbound
