// The SMF message bytes that mhsim queues for a gateway.
#include "sim/mhsim/smf_writer.h"

#include <gtest/gtest.h>

namespace zv::sim {
namespace {

// The version is left at its default, which composes the "\x03" first line. Each test gets its own
// copy, so it can change fields without touching the others.
SmfDraft sampleDraft() {
    SmfDraft draft;
    draft.from = "jsmith@SALES (John Smith)";
    draft.to = {"MAIL@CCMAIL {Jones, Ann}", "MAIL@CCMAIL {Brown, Bob}"};
    draft.copiesTo = {"kim@SALES"};
    draft.sendTo = {"MAIL@CCMAIL {Jones, Ann}", "MAIL@CCMAIL {Brown, Bob}"};
    draft.subject = "Budget";
    draft.date = "22-Dec-26 9:05";
    draft.messageId = "M1";
    draft.mcbOptions = "NYYNDDD";
    draft.attachments = {{"0000A001", "q4 plan.txt", "21-Dec-26 8:00"},
                         {"0000A002", "data.csv", "20-Dec-26 17:45"}};
    draft.text = "Hello\r\n";
    return draft;
}

// Each further list element goes on a line of its own: the line before ends in a comma and the new
// one starts with a blank, which marks it as a continuation. Only the attachment name with a blank
// in it is quoted. Header lines end in a bare LF, while the text keeps its CR LF.
TEST(SmfWriter, ComposesTheWholeSmf70File) {
    EXPECT_EQ(composeSmfMessage(sampleDraft()),
              "\x03\n"
              "From: jsmith@SALES (John Smith)\n"
              "To: MAIL@CCMAIL {Jones, Ann},\n"
              " MAIL@CCMAIL {Brown, Bob}\n"
              "Copies-to: kim@SALES\n"
              "Subject: Budget\n"
              "Date: 22-Dec-26 9:05\n"
              "Message-ID: M1\n"
              "MCB-options: NYYNDDD\n"
              "Send-to: MAIL@CCMAIL {Jones, Ann},\n"
              " MAIL@CCMAIL {Brown, Bob}\n"
              "Attachment: 0000A001,\n"
              " 0000A002\n"
              "Attachment-name: \"q4 plan.txt\",\n"
              " data.csv\n"
              "Attachment-date: 21-Dec-26 8:00,\n"
              " 20-Dec-26 17:45\n"
              "\n"
              "Hello\r\n");
}

// An empty field drops its whole line, and without attachments all three attachment lines go. The
// empty line that ends the header stays even when no text follows, since a reader finds the end of
// the header by it.
TEST(SmfWriter, OptionalLinesAreLeftOutAndSmf71HasItsVersionLine) {
    SmfDraft draft = sampleDraft();
    draft.version = 71;
    draft.copiesTo.clear();
    draft.messageId.clear();
    draft.mcbOptions.clear();
    draft.attachments.clear();
    draft.text.clear();
    EXPECT_EQ(composeSmfMessage(draft),
              "SMF-71\n"
              "From: jsmith@SALES (John Smith)\n"
              "To: MAIL@CCMAIL {Jones, Ann},\n"
              " MAIL@CCMAIL {Brown, Bob}\n"
              "Subject: Budget\n"
              "Date: 22-Dec-26 9:05\n"
              "Send-to: MAIL@CCMAIL {Jones, Ann},\n"
              " MAIL@CCMAIL {Brown, Bob}\n"
              "\n");
}

TEST(SmfWriter, TextGetsCrLfLineEnds) {
    // Only an LF without a CR before it gains one, so text that already has CR LF is not doubled.
    // A lone CR stays, and a last line without an end gets none.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"kept\r\nas is\r\n", "kept\r\nas is\r\n"},
        {"\n\nlast", "\r\n\r\nlast"},
        {"bare\rcr", "bare\rcr"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(withCrLfLineEnds(text), expected) << text;
    }
}

TEST(SmfWriter, AddressesThatWouldBreakTheListAreRefused) {
    // A comma separates the addresses of a list, so it may stand only inside parentheses or
    // braces, nested ones included. A line break would start a header line of its own, here a
    // second "To:".
    const std::pair<std::string, bool> cases[] = {
        {"jsmith@SALES (Smith, John)", true},
        {"MAIL@CCMAIL {Jones, Ann}", true},
        {"x@y {a (b, c)}", true},
        {"Jones, Ann@CCMAIL", false},
        {"a@b\nTo: evil@x", false},
        {"", false},
        {"   ", false},
    };
    for (const auto& [address, usable] : cases) {
        EXPECT_EQ(!addressProblem(address).has_value(), usable) << address;
    }
}

// The result is the problem found, so false means the name can be used. A blank inside a name is
// fine because attachmentNameItem puts such a name in quotes.
TEST(SmfWriter, AttachmentNamesThatTheListCannotCarryAreRefused) {
    EXPECT_FALSE(attachmentNameProblem("q4 plan.txt"));
    EXPECT_TRUE(attachmentNameProblem("a,b.txt"));
    EXPECT_TRUE(attachmentNameProblem("say \"hi\".txt"));
    EXPECT_TRUE(attachmentNameProblem(" lead.txt"));
    EXPECT_TRUE(attachmentNameProblem("tab\there"));
    EXPECT_EQ(attachmentNameItem("q4 plan.txt"), "\"q4 plan.txt\"");
    EXPECT_EQ(attachmentNameItem("plan.txt"), "plan.txt");
}

}  // namespace
}  // namespace zv::sim
