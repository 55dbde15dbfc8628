// The stored message keeps every byte and every route through a round trip,
// a cut file is never taken for a message, and an import counts as a repeat
// within ten minutes.
#include "sim/ccpo/message_record.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// Builds a message with awkward contents that the record tests write out and read back, whole, cut
// short, or up to the line that announces the text. Whole records must return the same values, and
// any shorter piece must be refused. The head reader takes the same format but stops before the
// text, so it returns routes and import details with no text or files. The last test needs no
// stored form and checks the time window for repeated imports.
StoredMessage sample() {
    StoredMessage m;
    m.sender = "jsmith@SALES (John Smith) at MHSGATE";
    m.date = platform::DateTime{2026, 12, 22, 14, 34, 0, 0};
    m.subject = "Figures";
    m.receiptRequested = true;
    m.receiptId = "MSG-1";
    StoredRecipient ann{RecipientField::To, false,        "Jones, Ann at PO",
                        RouteKind::User,    "Jones, Ann", ""};
    StoredRecipient gw{RecipientField::Bcc, false,     "x@Y at MHSGATE",
                       RouteKind::Gateway,  "MHSGATE", "x@Y"};
    StoredRecipient shown{RecipientField::Cc, true, "Nobody", RouteKind::None, "", ""};
    m.recipients = {ann, gw, shown};
    m.mailboxes = {"Jones, Ann"};
    m.queues = {"MHSGATE"};
    // The length is given because the NUL after "binary" would otherwise end the string: 6 + 1 + 4
    // + 2 + 3 + 1 makes 17 bytes.
    m.text = std::string("binary\0text\r\nEnd\n", 17);
    // This content looks like lines of the record itself, so a reader that searched for such lines
    // instead of going by length would stop inside it.
    m.files = {{"REPORT.DOC", platform::DateTime{1996, 3, 15, 22, 30, 0, 0}, "File: 3\nEnd\n"},
               {"EMPTY", std::nullopt, ""}};
    return m;
}

TEST(MessageRecord, RoundTrip) {
    const StoredMessage m = sample();
    std::string error;
    const auto back = parseMessage(serializeMessage(m), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->sender, m.sender);
    EXPECT_EQ(back->date.year, 2026);
    EXPECT_EQ(back->date.minute, 34);
    EXPECT_TRUE(back->receiptRequested);
    EXPECT_EQ(back->receiptId, "MSG-1");
    ASSERT_EQ(back->recipients.size(), 3u);
    EXPECT_EQ(back->recipients[0].route, RouteKind::User);
    EXPECT_EQ(back->recipients[0].target, "Jones, Ann");
    EXPECT_EQ(back->recipients[1].field, RecipientField::Bcc);
    EXPECT_EQ(back->recipients[1].gatewayAddress, "x@Y");
    EXPECT_TRUE(back->recipients[2].shownOnly);
    EXPECT_EQ(back->recipients[2].route, RouteKind::None);
    EXPECT_EQ(back->mailboxes, m.mailboxes);
    EXPECT_EQ(back->queues, m.queues);
    EXPECT_EQ(back->text, m.text);
    ASSERT_EQ(back->files.size(), 2u);
    EXPECT_EQ(back->files[0].content, "File: 3\nEnd\n");
    ASSERT_TRUE(back->files[0].date);
    EXPECT_EQ(back->files[0].date->hour, 22);
    // A file stored without a date must come back without one, not with a default.
    EXPECT_FALSE(back->files[1].date);
}

TEST(MessageRecord, CutFilesAreRefused) {
    const std::string whole = serializeMessage(sample());
    // The cuts run from nothing to one byte short of the whole, so even a missing final byte
    // counts as damage.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_FALSE(parseMessage(whole.substr(0, cut), nullptr)) << "cut at " << cut;
    }
}

TEST(MessageRecord, HeadIsReadUpToTheTextAndOnlyWhole) {
    StoredMessage m = sample();
    m.importKey = "0123abcd";
    m.importedAt = platform::DateTime{2026, 12, 22, 14, 35, 0, 0};
    const std::string whole = serializeMessage(m);
    // The search includes the line end before the label, and adding 1 moves to the label itself.
    // The head then runs through the end of that line, so the reader gets no byte of the text.
    const std::size_t textLine = whole.find("\nText: ") + 1;
    const std::size_t headEnd = whole.find('\n', textLine) + 1;
    std::string error;
    const auto head = parseMessageHead(std::string_view(whole).substr(0, headEnd), &error);
    ASSERT_TRUE(head) << error;
    EXPECT_EQ(head->importKey, "0123abcd");
    EXPECT_EQ(head->importedAt.minute, 35);
    ASSERT_EQ(head->recipients.size(), 3u);
    EXPECT_EQ(head->recipients[1].target, "MHSGATE");
    EXPECT_EQ(head->queues, m.queues);
    EXPECT_TRUE(head->text.empty());
    EXPECT_TRUE(head->files.empty());
    // These pieces all end before the text line, so a head lacking that line is refused however
    // complete its other lines are.
    for (std::size_t cut = 0; cut < textLine; ++cut) {
        EXPECT_FALSE(parseMessageHead(whole.substr(0, cut), nullptr)) << "cut at " << cut;
    }
}

TEST(ReimportWindow, TenMinutesEitherWay) {
    const platform::DateTime now{2026, 12, 22, 9, 15, 0};
    struct Case {
        int minuteOffset;
        bool withKey;
        // Exactly ten minutes still counts, in either direction, and eleven does not. Without a
        // key the message is no repeat even at the same minute.
        bool recent;
    } cases[] = {{0, true, true},   {10, true, true},   {-10, true, true},
                 {11, true, false}, {-11, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        StoredMessage message;
        message.importKey = c.withKey ? "key" : "";
        // The time is set in the keyless case too, so there the missing key alone decides.
        message.importedAt = now;
        message.importedAt.minute += c.minuteOffset;  // 4 to 26: the same hour
        EXPECT_EQ(recentlyImported(message, now), c.recent)
            << c.minuteOffset << " minutes, key " << c.withKey;
    }
}

}  // namespace
}  // namespace zv::sim
