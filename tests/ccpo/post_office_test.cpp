// The post office's message files read for their heads only: the head ends
// with the "Text:" line wherever that line falls against the reader's
// blocks, and a message file that cannot be read is left out.
#include "sim/ccpo/post_office.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/temp_drive.h"

namespace zv::sim {
namespace {

StoredMessage messageWithSubject(const std::string& subject) {
    StoredMessage m;
    m.sender = "jsmith@SALES (John Smith) at MHSGATE";
    m.date = platform::DateTime{2026, 12, 22, 14, 34, 0, 0};
    m.subject = subject;
    m.recipients = {{RecipientField::To, false, "Jones, Ann", RouteKind::User, "Jones, Ann", ""}};
    m.mailboxes = {"Jones, Ann"};
    m.text = std::string(9000, 'x');
    return m;
}

std::size_t textLineAt(const StoredMessage& m) {
    return serializeMessage(m).find("\nText: ");
}

TEST(PostOfficeMessages, HeadsEndAtTheTextLineWhereverItFalls) {
    zv::testing::TempDrive drive;
    const std::size_t bare = textLineAt(messageWithSubject(""));
    // "\nText: 9000\n" starting before, across and after the 4 KB block end.
    std::vector<StoredMessage> written;
    for (std::size_t at = 4080; at <= 4100; ++at) {
        written.push_back(messageWithSubject(std::string(at - bare, 's')));
        ASSERT_EQ(textLineAt(written.back()), at);
        char name[32];
        std::snprintf(name, sizeof name, "PO/MSGS/%08zX", written.size());
        drive.write(name, serializeMessage(written.back()));
    }
    const std::vector<StoredMessage> heads = loadMessageHeads("F:\\PO\\");
    ASSERT_EQ(heads.size(), written.size());
    for (std::size_t i = 0; i < heads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heads[i].subject, written[i].subject);
        EXPECT_EQ(heads[i].mailboxes, written[i].mailboxes);
        EXPECT_TRUE(heads[i].text.empty());
    }
}

TEST(PostOfficeMessages, AMessageFileThatCannotBeReadIsLeftOut) {
    zv::testing::TempDrive drive;
    drive.write("PO/MSGS/00000001", serializeMessage(messageWithSubject("first")));
    // Opens, but its first read fails (EIO at address 0).
    std::filesystem::create_symlink("/proc/self/mem", drive.host("PO/MSGS/00000002"));
    for (const auto& messages : {loadMessageHeads("F:\\PO\\"), loadMessages("F:\\PO\\")}) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, "00000001");
    }
}

}  // namespace
}  // namespace zv::sim
