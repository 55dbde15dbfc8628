// The fields of an inbound message as the reader takes them from the header,
// and the reading of CCMAIL.UND lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "gateway/control/activity_log.h"
#include "gateway/inbound/import_evaluation.h"
#include "gateway/inbound/smf_reader.h"
#include "platform/clock.h"

namespace zv::gateway::inbound {
namespace {

namespace fs = std::filesystem;

// Feeds header text to the inbound parser and compares the resulting message fields, then checks
// two helpers that read report lines. The fixture gives each test its own site directory for the
// log and a clock fixed at 2001-02-03 04:05, so a date taken from the clock can be compared
// exactly. Teardown undoes both, since the log directory and clock are set outside the fixture
// object.
class Reader : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        // Two random numbers in the name keep runs in parallel from sharing a directory.
        site_ = fs::path(::testing::TempDir()) /
                ("zv_smf_reader_" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(site_ / "PUBLIC");
        control::setLogGatewayDirectory(site_.string() + "/");
        platform::setClockForTesting([] {
            platform::DateTime t;
            t.year = 2001;
            t.month = 2;
            t.day = 3;
            t.hour = 4;
            t.minute = 5;
            return t;
        });
    }
    void TearDown() override {
        platform::setClockForTesting({});
        // The log is closed before its directory goes, since an open file can block the removal on
        // some systems.
        control::closeLog();
        fs::remove_all(site_);
    }
    InboundMessage read(const std::string& text) {
        InboundMessage message;
        parseInboundHeader(text, message);
        return message;
    }
    fs::path site_;
};

TEST_F(Reader, Fields) {
    InboundMessage m = read(
        "\x03\nTo: a@X\nSend-to: b@Y\nCopies-to: c@Z\nFrom: jones@SALES\n (Bob Jones)\n"
        "Subject: Hello\n continued\nMessage-ID: ID-1\nMCB-options: NYXNNY\n"
        "Date: Tue, 12 Jan 96 10:30\n\nbody");
    EXPECT_EQ(m.toList, std::vector<std::string>{"a@X"});
    EXPECT_EQ(m.sendToList, std::vector<std::string>{"b@Y"});
    EXPECT_EQ(m.copiesToList, std::vector<std::string>{"c@Z"});
    // The continuation line is joined to From with one space, while Subject keeps its first line
    // only.
    EXPECT_EQ(m.from, "jones@SALES (Bob Jones)");
    EXPECT_EQ(m.subject, "Hello");
    EXPECT_EQ(m.messageId, "ID-1");
    EXPECT_TRUE(m.receiptRequested);
    EXPECT_TRUE(m.nonDeliveryReportWanted);
    EXPECT_TRUE(m.deliveryReportWanted);
    EXPECT_EQ((std::vector<int>{m.date.year, m.date.month, m.date.day, m.date.hour, m.date.minute}),
              (std::vector<int>{1996, 1, 12, 10, 30}));
    // The length counts the blank line that ends the header, so the body starts at offset 160.
    EXPECT_EQ(m.headerLength, 160);
}

TEST_F(Reader, DefaultsAndLimits) {
    // Letters count by position. The second must be Y to ask for a receipt, and a third letter N
    // turns the non-delivery report off, while X or a missing letter leaves it on. In NYXNNY
    // above, the sixth letter asks for the delivery report.
    struct Case {
        const char* options;
        bool receipt, report, confirmation;
    } cases[] = {
        {"", false, true, false},
        {"MCB-options: yyyyyy\n", false, true, false},  // upper case only
        {"MCB-options: NNN\n", false, false, false},
        {"MCB-options: NY\n", true, true, false},
    };
    for (auto& c : cases) {
        InboundMessage m = read(std::string("\x03\n") + c.options + "\n");
        EXPECT_EQ(m.receiptRequested, c.receipt) << c.options;
        EXPECT_EQ(m.nonDeliveryReportWanted, c.report) << c.options;
        EXPECT_EQ(m.deliveryReportWanted, c.confirmation) << c.options;
    }
    InboundMessage m =
        read("From: " + std::string(300, 'f') + "\nSubject: " + std::string(300, 's') +
             "\nMessage-ID: " + std::string(300, 'i') + "\nDate: 99 Foo 96 77:99\n\n");
    EXPECT_EQ(m.from.size(), 254u);
    EXPECT_EQ(m.subject.size(), 99u);
    EXPECT_EQ(m.messageId.size(), 99u);
    // A date that cannot be a calendar date gives the clock, like a missing one.
    EXPECT_EQ((std::vector<int>{m.date.year, m.date.month, m.date.day, m.date.hour, m.date.minute}),
              (std::vector<int>{2001, 2, 3, 4, 5}));
}

TEST(UndeliverableLines, ReportLinesAndNames) {
    EXPECT_TRUE(reportsUnknownRecipient("   Unknown message recipient"));
    EXPECT_TRUE(reportsUnknownRecipient("error: MESSAGE RECIPIENT IS UNKNOWN."));
    // Both words are there, but without "message" before "recipient" the line is no report.
    EXPECT_FALSE(reportsUnknownRecipient("Unknown recipient"));
    struct Case {
        const char* line;
        const char* name;
    } cases[] = {
        {"Recipient: Smith, John at SALES", "Smith, John at SALES"},
        {"To:    ann", "ann"},
        {"  To: ann", "ann"},
        {"OnlyOneWord", ""},
        {"Word   ", ""},
        {"", ""},
    };
    // Blanks before and behind the first word are skipped and the rest is kept whole, so "Smith,
    // John at SALES" keeps its inner spaces.
    for (auto& c : cases) {
        EXPECT_EQ(nameBehindFirstWord(c.line), c.name) << c.line;
    }
}

}  // namespace
}  // namespace zv::gateway::inbound
