// The evaluation of an import run against the message's journal and reports,
// the journal's own format, and the header read whole across read blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "gateway/addressing/address_translation.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_context.h"
#include "gateway/inbound/delivery_journal.h"
#include "gateway/inbound/import_evaluation.h"
#include "gateway/inbound/inbound_cleanup.h"
#include "gateway/inbound/smf_reader.h"
#include "platform/dos_file.h"

namespace zv::gateway::inbound {
namespace {

namespace fs = std::filesystem;

// Gives each test a gateway directory of its own with PUBLIC, IN and OUT, and a run context that
// points at it. The code under test finds its files through context_, while the tests write and
// check the same files through root_, so both must name one tree.
class Site : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        // The random part keeps test processes running at the same time out of each other's
        // directories.
        root_ = fs::path(::testing::TempDir()) /
                ("zv_delivery_" + std::to_string(seed()) + std::to_string(seed()));
        for (const char* dir : {"PUBLIC", "IN", "OUT"}) {
            fs::create_directories(root_ / dir);
        }
        // The closing slash is needed because paths are made by plain joining, as in
        // gatewayDirectory + "OUT\\M1".
        context_.gatewayDirectory = root_.string() + "/";
        context_.gatewayName = "GW";
        context_.settings.smf71LongName = "GATE1";
        context_.smfVersionLine = "\x03\n";
        control::setLogGatewayDirectory(context_.gatewayDirectory);
    }
    // The log was pointed into this tree, so it is closed before the tree is deleted.
    void TearDown() override {
        control::closeLog();
        fs::remove_all(root_);
    }
    // Binary mode keeps "\n" and "\r\n" as given. An existing file is replaced, and the stream is
    // closed at the end of the statement, so the bytes are there for the next reader.
    void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Without an extension every entry counts. With one, the dot belongs to it, as in ".RPT".
    std::size_t filesIn(const char* dir, const std::string& extension = "") {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(root_ / dir)) {
            count += extension.empty() || entry.path().extension() == extension;
        }
        return count;
    }
    fs::path root_;
    control::RunContext context_;
};

class Evaluation : public Site {};

// The exit code alone never makes a recipient unknown; only names in CCMAIL.UND do. With code 0
// the recipients not named there are journaled as delivered (zed unknown, ann delivered), while
// with code 7 nobody is. If all are unknown there is nobody left to import for and the outcome is
// Done, with one report covering both. A CCMAIL.UND that names no one leaves the failure as it is.
TEST_F(Evaluation, OnlyUndeliverableFileNamesRecipients) {
    const std::string kZed = "Name: zed\nUnknown message recipient\n";
    struct Case {
        int exitCode;
        const char* undeliverable;  // CCMAIL.UND, none when null
        EvaluationOutcome outcome;
        std::size_t reports;
        std::vector<std::string> unknown, delivered;
    } cases[] = {
        // Done with nothing to report: no journal, the message leaves next.
        {0, nullptr, EvaluationOutcome::Done, 0, {}, {}},
        {7, nullptr, EvaluationOutcome::Failed, 0, {}, {}},
        {255, nullptr, EvaluationOutcome::Failed, 0, {}, {}},
        {0, kZed.c_str(), EvaluationOutcome::ImportAgain, 1, {"zed"}, {"ann"}},
        {7, kZed.c_str(), EvaluationOutcome::ImportAgain, 1, {"zed"}, {}},
        {7, "nothing of use\n", EvaluationOutcome::Failed, 0, {}, {}},
        {1,
         "Name: zed\nUnknown message recipient\n"
         "Name: ann\nUnknown message recipient\n",
         EvaluationOutcome::Done,
         1,
         {"zed", "ann"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exitCode << " " << (c.undeliverable ? "UND" : "-"));
        fs::remove_all(root_ / "IN");
        fs::create_directories(root_ / "IN");
        fs::remove(root_ / "PUBLIC" / "M1.JNL");
        write(root_ / "OUT" / "M1",
              "\x03\nSend-to: ann@W,\n zed@W\nFrom: s@X\nMessage-ID: I1\n\nbody\r\n");
        if (c.undeliverable) {
            write(root_ / "PUBLIC" / "CCMAIL.UND", c.undeliverable);
        }
        platform::DosFile file =
            platform::openFile(context_.gatewayDirectory + "OUT\\M1", platform::Access::Read);
        InboundMessage message;
        message.fileName = "M1";
        ASSERT_EQ(readInboundMessage(file, message), ReadOutcome::Read);
        addressing::TranslationSettings settings{"MHSGATE", "PO", "GATE1", 70};
        addressing::TranslationContext translation(settings, context_.publicDirectory(),
                                                   message.toList, message.copiesToList,
                                                   message.sendToList);
        EXPECT_EQ(evaluateImport(context_, translation, message, file, c.exitCode), c.outcome);
        EXPECT_EQ(filesIn("IN"), c.reports);
        EXPECT_EQ(filesIn("PUBLIC", ".RPT"), 0u);  // every report written was queued
        // Holds for the useless file too, so a later case with no CCMAIL.UND really starts without
        // one.
        EXPECT_FALSE(fs::exists(root_ / "PUBLIC" / "CCMAIL.UND"));
        // A missing journal is read as an empty one, which lets the cases without a journal share
        // the checks below.
        DeliveryJournal journal = readDeliveryJournal(context_, "M1").value_or(DeliveryJournal());
        EXPECT_EQ(journal.unknown, c.unknown);
        EXPECT_EQ(journal.delivered, c.delivered);
        EXPECT_EQ(journal.reports.size(), c.reports);
    }
}

TEST_F(Evaluation, ReportThatInCannotTakeWaitsNamedByTheJournal) {
    fs::remove_all(root_ / "IN");
    write(root_ / "IN", "");  // a file where the directory should be
    write(root_ / "OUT" / "M1", "\x03\nSend-to: ann@W,\n zed@W\nFrom: s@X\n\nbody\r\n");
    write(root_ / "PUBLIC" / "CCMAIL.UND", "Name: zed\nUnknown message recipient\n");
    platform::DosFile file =
        platform::openFile(context_.gatewayDirectory + "OUT\\M1", platform::Access::Read);
    InboundMessage message;
    message.fileName = "M1";
    ASSERT_EQ(readInboundMessage(file, message), ReadOutcome::Read);
    addressing::TranslationSettings settings{"MHSGATE", "PO", "GATE1", 70};
    addressing::TranslationContext translation(settings, context_.publicDirectory(), message.toList,
                                               message.copiesToList, message.sendToList);
    EXPECT_EQ(evaluateImport(context_, translation, message, file, 0),
              EvaluationOutcome::ImportAgain);
    EXPECT_TRUE(message.reportKept);
    DeliveryJournal journal = readDeliveryJournal(context_, "M1").value();
    ASSERT_EQ(journal.reports.size(), 1u);
    EXPECT_TRUE(fs::exists(root_ / "PUBLIC" / journal.reports[0].name));

    // Once IN\ can be written the waiting report is queued, once.
    fs::remove(root_ / "IN");
    fs::create_directories(root_ / "IN");
    EXPECT_TRUE(queueJournalReports(context_, journal));
    EXPECT_TRUE(queueJournalReports(context_, journal));
    EXPECT_EQ(filesIn("IN"), 1u);
    EXPECT_FALSE(fs::exists(root_ / "PUBLIC" / journal.reports[0].name));
}

// A journal belongs to one message, not just to a file name. It is written while the first message
// is in OUT\, and is accepted only as long as that message is there. Once another takes the name,
// its recipients must not be taken as delivered, or ann would never get the second message.
TEST_F(Evaluation, JournalOfAnEarlierMessageUnderTheSameNameIsDropped) {
    write(root_ / "OUT" / "M1", "\x03\nSend-to: ann@W\nFrom: s@X\n\nfirst\r\n");
    DeliveryJournal journal;
    journal.delivered = {"ann"};
    journal.reports = {"1A2B3C4D.RPT"};
    write(root_ / "PUBLIC" / "1A2B3C4D.RPT", "\x03\nTo: s@X\n\nreport\r\n");
    ASSERT_TRUE(writeDeliveryJournal(context_, "M1", journal));
    EXPECT_EQ(journalOfQueuedMessage(context_, "M1").delivered, journal.delivered);

    // Another message queued later under the same name.
    write(root_ / "OUT" / "M1", "\x03\nSend-to: ann@W\nFrom: s@X\n\nsecond, longer\r\n");
    DeliveryJournal fresh = journalOfQueuedMessage(context_, "M1");
    EXPECT_TRUE(fresh.delivered.empty());
    EXPECT_FALSE(fs::exists(root_ / "PUBLIC" / "M1.JNL"));
    EXPECT_EQ(filesIn("IN"), 1u);  // the earlier message's report is not lost
}

// A report name is free again once its report is queued: a later report
// under that name, not yet named by its own message's journal, is neither
// queued by the earlier journal nor kept by the next start (its message is
// reported again by its next import).
TEST_F(Evaluation, AReportNameTakenAgainIsNotTheEarlierJournals) {
    write(root_ / "OUT" / "M1", "\x03\nSend-to: ann@W\nFrom: s@X\n\nfirst\r\n");
    write(root_ / "PUBLIC" / "1A2B3C4D.RPT", "\x03\nTo: s@X\n\nreport of M1\r\n");
    DeliveryJournal journal;
    // The stamp has to be taken while the report is still in PUBLIC\. It is what later tells this
    // report from another one under the same name.
    journal.reports = {{"1A2B3C4D.RPT", reportStampOf(context_, "1A2B3C4D.RPT")}};
    ASSERT_TRUE(writeDeliveryJournal(context_, "M1", journal));
    ASSERT_TRUE(queueJournalReports(context_, journal));
    ASSERT_EQ(filesIn("IN"), 1u);
    for (const auto& entry : fs::directory_iterator(root_ / "IN")) {
        fs::remove(entry.path());  // MHS took it
    }

    write(root_ / "PUBLIC" / "1A2B3C4D.RPT", "\x03\nTo: t@Y\n\nreport of M2, unjournaled\r\n");
    const DeliveryJournal read = readDeliveryJournal(context_, "M1").value();
    // The stamp survives being written to the journal and read back; without it the name alone
    // would match the new file.
    EXPECT_EQ(read.reports, journal.reports);
    // True with nothing queued: the journal's own report left earlier, and the file now under its
    // name does not match the stamp.
    EXPECT_TRUE(queueJournalReports(context_, read));
    EXPECT_EQ(filesIn("IN"), 0u);
    // The start-up clean-up deletes a report that no journal claims instead of sending it.
    cleanUpInboundWork(context_);
    EXPECT_EQ(filesIn("IN"), 0u);
    EXPECT_FALSE(fs::exists(root_ / "PUBLIC" / "1A2B3C4D.RPT"));
    EXPECT_TRUE(fs::exists(root_ / "PUBLIC" / "M1.JNL"));  // its message is still queued
}

// A journal found missing and written afterwards is removed with its message.
TEST_F(Evaluation, AJournalWrittenAfterItWasFoundMissingIsRemoved) {
    write(root_ / "OUT" / "M1", "\x03\nSend-to: ann@W\nFrom: s@X\n\ntext\r\n");
    // This read has to come before the write: if its "not there" were remembered, the removal
    // below would pass over the file.
    EXPECT_FALSE(readDeliveryJournal(context_, "M1"));
    DeliveryJournal journal;
    journal.delivered = {"ann"};
    ASSERT_TRUE(writeDeliveryJournal(context_, "M1", journal));
    removeDeliveryJournal(context_, "M1");
    EXPECT_FALSE(fs::exists(root_ / "PUBLIC" / "M1.JNL"));
}

// A handled message leaves the queue even where a file of its retired name
// is still there from an earlier message of that name.
TEST_F(Evaluation, AHandledMessageIsRetiredOverALeftoverOfItsName) {
    write(root_ / "OUT" / "M2", "\x03\nSend-to: ann@W\nFrom: s@X\n\ntext\r\n");
    write(root_ / "OUT" / "M2.DON", "an earlier message");
    InboundMessage message;
    message.fileName = "M2";
    EXPECT_TRUE(retireHandledMessage(context_, message));
    // Neither M2 nor the old M2.DON is left, so the message is not just renamed.
    EXPECT_EQ(filesIn("OUT"), 0u);
}

// One entry to a line, so a name with a comma such as "Nobody, Known" needs no quoting. Flags are
// a bare word, written only when set, and a report without a stamp is written as its name alone.
TEST(Journal, TextRoundTripAndCutLastLine) {
    DeliveryJournal journal;
    journal.unknown = {"zed at PO", "Nobody, Known"};
    journal.delivered = {"Jones, Ann"};
    journal.reports = {"1A2B3C4D.RPT"};
    journal.confirmed = true;
    const std::string text = formatDeliveryJournal(journal);
    EXPECT_EQ(text,
              "Unknown: zed at PO\r\nUnknown: Nobody, Known\r\nDelivered: Jones, Ann\r\n"
              "Report: 1A2B3C4D.RPT\r\nConfirmed\r\n");
    DeliveryJournal back = parseDeliveryJournal(text);
    EXPECT_EQ(back.unknown, journal.unknown);
    EXPECT_EQ(back.delivered, journal.delivered);
    EXPECT_EQ(back.reports, journal.reports);
    EXPECT_TRUE(back.confirmed);
    EXPECT_FALSE(back.returned);
    // A line without its end was not written whole and does not count.
    EXPECT_TRUE(parseDeliveryJournal("Unknown: a\r\nReturned").unknown.size() == 1);
    EXPECT_FALSE(parseDeliveryJournal("Unknown: a\r\nReturned").returned);
}

class HeaderRead : public Site {};

TEST_F(HeaderRead, WholeHeaderAcrossBlocksUpToTheBound) {
    // Builds header lines of exactly the given size. For 30, the 12 opening bytes and one 11-byte
    // pad line make 23, and six q's with a newline fill the rest. The loop stops while at least
    // one byte is left for that newline. The size must be above 12 and must not leave just one
    // byte, as a lone newline would be the empty line that ends the header.
    auto padTo = [](std::size_t size) {
        std::string lines = "\x03\nFrom: s@X\n";
        while (lines.size() + 12 <= size) {
            lines += "X-Pad: ppp\n";
        }
        lines += std::string(size - lines.size() - 1, 'q') + "\n";
        return lines;
    };
    // The second case puts the "\r" last in one block and the "\n" first in the next; its body
    // opens with another empty line, which must not be taken into the header.
    struct Case {
        std::string header;  // bytes up to and including the header's end
        std::string body;
        bool whole;
    } cases[] = {
        {padTo(kMessageBufferSize - 1) + "\n", "body\r\n", true},  // end on the block boundary
        {padTo(kMessageBufferSize - 1) + "\r\n", "\r\nb", true},   // end cut by the boundary
        {padTo(65536) + "\n", "body\r\n", true},
        {padTo(3 * kMessageBufferSize), "", true},  // no header end: all header
        {padTo(kMaxHeaderBytes + 10) + "\n", "body", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.size());
        write(root_ / "OUT" / "M1", c.header + c.body);
        platform::DosFile file =
            platform::openFile(context_.gatewayDirectory + "OUT\\M1", platform::Access::Read);
        std::string header;
        EXPECT_EQ(readHeaderBytes(file, &header), c.whole);
        if (c.whole) {
            EXPECT_EQ(header.size(), c.header.size());
            // Compared inside EXPECT_TRUE so that a failure does not print the whole header.
            EXPECT_TRUE(header == c.header);
        } else {
            // A header over the bound is reported as not whole, but its first kMaxHeaderBytes
            // bytes are still handed back.
            EXPECT_EQ(header.size(), kMaxHeaderBytes);
        }
    }
}

}  // namespace
}  // namespace zv::gateway::inbound
