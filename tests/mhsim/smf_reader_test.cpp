// Reading queued SMF messages back, as pickup does.
#include "sim/mhsim/smf_reader.h"

#include <gtest/gtest.h>

#include "sim/mhsim/smf_writer.h"

namespace zv::sim {
namespace {

// The draft goes through composeSmfMessage straight into parseSmfFile, so lists that the writer
// folds over several lines must come back as one value: "x@Y," and " z@W (Zed, Z)" are joined to
// "x@Y, z@W (Zed, Z)".
TEST(SmfReader, ReadsBackWhatTheWriterWrites) {
    SmfDraft draft;
    draft.version = 71;
    draft.from = "a@B";
    draft.to = {"x@Y", "z@W (Zed, Z)"};
    draft.sendTo = draft.to;
    draft.subject = "Hi";
    draft.date = "1-Jan-27 0:00";
    draft.attachments = {{"00000001", "my file.doc", "1-Jan-27 0:00"},
                         {"00000002", "b.txt", "1-Jan-27 0:00"}};
    draft.text = "line 1\r\n\r\nline 3\r\n";
    SmfFile file = parseSmfFile(composeSmfMessage(draft));
    EXPECT_EQ(file.version, 71);
    EXPECT_EQ(file.text, draft.text);
    // The field name is matched without regard to case; the line itself is written as "To:".
    EXPECT_EQ(smfFieldValue(file, "to:"), "x@Y, z@W (Zed, Z)");
    EXPECT_EQ(smfFieldValue(file, "Subject:"), "Hi");
    // An empty list gets no header line, and a missing field is an empty optional, not an empty
    // string.
    EXPECT_FALSE(smfFieldValue(file, "Copies-to:"));
    EXPECT_EQ(splitParcelNames(*smfFieldValue(file, "Attachment:")),
              (std::vector<std::string>{"00000001", "00000002"}));
    EXPECT_EQ(splitAttachmentNames(*smfFieldValue(file, "Attachment-name:")),
              (std::vector<std::string>{"my file.doc", "b.txt"}));
}

TEST(SmfReader, LenientLikeTheGateway) {
    // Digits before a field name are skipped, a line of blanks ends the header just as an empty
    // one does, and parcel names may be split by blanks or commas.
    SmfFile file =
        parseSmfFile("\x03\r\n01Subject: numbered\r\nAttachment: P1 P2,P3\r\n  \r\nbody\r\nmore");
    EXPECT_EQ(file.version, 70);
    EXPECT_EQ(smfFieldValue(file, "Subject:"), "numbered");
    EXPECT_EQ(splitParcelNames(*smfFieldValue(file, "Attachment:")),
              (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(file.text, "body\r\nmore");
}

TEST(SmfReader, WithoutEmptyLineEverythingIsHeader) {
    SmfFile file = parseSmfFile("From: a@b\nSubject: s");
    // Without a version line the version is 0, and the first line already counts as a header line.
    EXPECT_EQ(file.version, 0);
    EXPECT_EQ(file.headerLines.size(), 2u);
    EXPECT_EQ(file.text, "");
}

}  // namespace
}  // namespace zv::sim
