// zvtool queue and show on small queue trees: the lines listed for sound,
// damaged, empty and parked messages and for work files, what show prints
// for an SMF message and an export file, and the refusal of binary junk.
#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "tests/store/store_test_files.h"
#include "tools/zvtool/commands.h"
#include "tools/zvtool/message_file.h"
#include "tools/zvtool/zvtool.h"

namespace zv::tools {
namespace {

using gateway::store::testing::readBytes;
using gateway::store::testing::ScratchDirectory;
using gateway::store::testing::writeBytes;

// Runs zvtool inside the test process on a small gateway directory built in a scratch directory,
// and compares its exit code and its two output texts exactly. The fixture creates the directories
// and stops the clock at kNoon. Each test then writes files of a chosen age with put() and calls
// zvtool(), which collects the results in an Outcome. Because ages and sizes appear in the
// listing, changing a test message or the clock also changes the expected text. The last test
// calls the text helpers directly and needs no files.
struct Outcome {
    int code;
    std::string out, err;
};

Outcome zvtool(std::vector<std::string> args) {
    Outcome run;
    run.code = runZvtool(args, run.out, run.err);
    return run;
}

// Built to reach the awkward cases at once: a Send-to field continued on a second line, a
// recipient named in both To and Send-to, two parcels of which one name is quoted and too long for
// DOS, and a control character in the body.
const std::string kMessage =
    "\x03\n"
    "From: jsmith@SALES (John Smith)\n"
    "To: MAIL@CCMAIL {Brown, Bob}\n"
    "Subject: Hello\n"
    "MCB-options: NYNNNY\n"
    "Send-to: MAIL@CCMAIL {Brown, Bob},\n"
    " x@CCMAIL {Lee, Ann}\n"
    "Attachment: 0000A001 0000A002\n"
    "Attachment-name: notes.txt \"big report.doc\"\n"
    "\n"
    "Hello Bob\r\n"
    "bell \a here\r\n";

// Midday leaves room to subtract hours in put() without leaving the day.
const platform::DateTime kNoon{2026, 12, 25, 12, 0, 0, 5};

class QueueTest : public ::testing::Test {
  protected:
    ScratchDirectory dir;
    // Initialised from dir, so it must stay declared after it. The trailing slash lets tests
    // append names such as "OUT/0000B001" directly.
    std::string gate = dir.file("CCMAIL") + "/";

    void SetUp() override {
        // The empty name comes first because it creates the gateway directory itself, which the
        // others are made in.
        for (const char* sub : {"", "IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
            ASSERT_TRUE(platform::makeDirectory(gate + sub)) << sub;
        }
        platform::setClockForTesting([] { return kNoon; });
    }
    // Takes the fixed clock away again, so that kNoon does not carry over into other tests in the
    // same process.
    void TearDown() override { platform::setClockForTesting({}); }

    // A file written with the given age in hours.
    void put(const std::string& path, const std::string& bytes, int hoursOld) {
        // The date is set after writing, because writing gives the file a new modification time.
        writeBytes(path, bytes);
        platform::DateTime when = kNoon;
        // Only the hour is changed, with no borrow from the day, so hoursOld must not exceed 12.
        when.hour -= hoursOld;
        ASSERT_TRUE(platform::setFileDateTime(path, when));
    }
};

TEST_F(QueueTest, ListsEveryQueueWithSoundDamagedAndParkedMessages) {
    put(gate + "OUT/0000B001", kMessage, 2);
    put(gate + "OPARCEL/0000A001", "12345", 2);  // the second parcel is missing
    // The explicit length 9 keeps the two closing NULs, and the split literal stops \x7F from
    // taking the E as another hex digit. The 0x7F itself is not reported as binary: the first byte
    // complained of is the 0x02 at offset 4.
    put(gate + "OUT/0000B002",
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0",
                    9),
        1);
    put(gate + "OUT/0000B003", "", 0);
    put(gate + "OUT/0000B004.$$$", "half a mess", 0);
    // The flag file appears neither in the listing nor in the totals.
    put(gate + "OUT/MAIL.FLG", "", 5);
    put(gate + "OUT/00000001.DIR",
        "\x03\nFrom: -POST-@SALES\nSubject: Directory for Host SALES\nSend-to: "
        "-POST-@CCMAIL\n\n",
        3);
    put(gate + "IN/0000C001", "SMF-71\nFrom: -MaiSer-@CCMAIL\nTo: jsmith@SALES\n\nText\r\n", 0);
    const std::string before = readBytes(gate + "OUT/0000B001");

    Outcome run = zvtool({"queue", gate});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string size = std::to_string(kMessage.size());
    // The OUT heading counts damaged files and the last line does not: 3 + 1 + 1 files listed,
    // less 2 damaged, leaves 3 queued. "and 1 more" stands for Lee, Ann alone, as Brown, Bob in
    // Send-to repeats the To recipient. In the parcel name the blank becomes a dash and the base
    // is cut to eight characters, giving big-repo.doc.
    EXPECT_EQ(run.out,
              "-- OUT\\ waiting for the post office: 3 messages\n"
              "0000B001       2h " +
                  std::string(8 - size.size(), ' ') + size +
                  "  jsmith@SALES (John Smith) -> MAIL@CCMAIL {Brown, Bob} and 1 more  "
                  "\"Hello\"  parcels: notes.txt 5, big-repo.doc missing\n"
                  "0000B002       1h        9  damaged: binary bytes in the header (offset 4)\n"
                  "0000B003       0s        0  damaged: empty file\n"
                  "-- OUT\\ parked directory messages: 1 message\n"
                  "00000001.DIR   3h       79  -POST-@SALES -> -POST-@CCMAIL  "
                  "\"Directory for Host SALES\"  no parcels\n"
                  "-- IN\\ waiting for MHS: 1 message\n"
                  "0000C001       0s       53  -MaiSer-@CCMAIL -> jsmith@SALES  \"\"  no parcels\n"
                  "-- 3 messages queued, 1 work file being written (*.$$$), 0 busy, 2 damaged\n");
    // Listing a queue must leave the messages in it as they were.
    EXPECT_EQ(readBytes(gate + "OUT/0000B001"), before);

    // With -v each recipient gets a line and repeats are kept, so Brown, Bob appears twice.
    // Searching from "missing" to "0000B002" proves that nothing else stands between.
    run = zvtool({"queue", "-v", gate});
    EXPECT_NE(run.out.find("missing\n"
                           "    to: MAIL@CCMAIL {Brown, Bob}\n"
                           "    send-to: MAIL@CCMAIL {Brown, Bob}\n"
                           "    send-to: x@CCMAIL {Lee, Ann}\n"
                           "0000B002"),
              std::string::npos)
        << run.out;
}

TEST_F(QueueTest, RefusesADirectoryWithoutQueues) {
    // PUBLIC exists but has no queue directories in it, so this checks the content and not just
    // that the path can be opened.
    Outcome run = zvtool({"queue", dir.file("CCMAIL/PUBLIC")});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(dir.file("CCMAIL/PUBLIC") + " is not a gateway directory"),
              std::string::npos)
        << run.err;
    // The command takes exactly one directory: none and two are both refused with code 2.
    EXPECT_EQ(zvtool({"queue"}).code, 2);
    EXPECT_EQ(zvtool({"queue", gate, gate}).code, 2);
}

TEST_F(QueueTest, ShowDecodesAnSmfMessageWithItsParcels) {
    put(gate + "OUT/0000B001", kMessage, 2);
    put(gate + "OPARCEL/0000A001", "12345", 2);
    // Only the message's path is given, so the parcels have to be found from it, in OPARCEL next
    // to OUT.
    Outcome run = zvtool({"show", gate + "OUT/0000B001"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The header is shown as stored, continuation line included, while the recipients are split
    // one to a line. The body counts 11 + 13 = 24 bytes with its line ends, and the bell is
    // printed as \x07 so that it cannot reach the terminal.
    EXPECT_EQ(run.out, "*** SMF message " + gate + "OUT/0000B001 (" +
                           std::to_string(kMessage.size()) +
                           " bytes, SMF-70)\n"
                           "*** Header\n"
                           "  From: jsmith@SALES (John Smith)\n"
                           "  To: MAIL@CCMAIL {Brown, Bob}\n"
                           "  Subject: Hello\n"
                           "  MCB-options: NYNNNY\n"
                           "  Send-to: MAIL@CCMAIL {Brown, Bob},\n"
                           "   x@CCMAIL {Lee, Ann}\n"
                           "  Attachment: 0000A001 0000A002\n"
                           "  Attachment-name: notes.txt \"big report.doc\"\n"
                           "*** Recipients\n"
                           "  To: MAIL@CCMAIL {Brown, Bob}\n"
                           "  Send-to: MAIL@CCMAIL {Brown, Bob}\n"
                           "  Send-to: x@CCMAIL {Lee, Ann}\n"
                           "  Options: receipt requested, no non-delivery report, delivery "
                           "confirmation\n"
                           "*** Parcels: 2\n"
                           "  notes.txt  parcel 0000A001, 5 bytes\n"
                           "  big-repo.doc  parcel 0000A002, missing\n"
                           "*** Body: 24 bytes\n"
                           "  Hello Bob\n"
                           "  bell \\x07 here\n");
}

TEST_F(QueueTest, ShowDecodesAnExportFileWithItsDetachedFiles) {
    const std::string path = gate + "PUBLIC/EXPORT.DAT";
    put(path,
        "Message:\r\nFrom: Brown, Bob\r\nDate: 12/25/26 10:00\r\nTo: jsmith@SALES at MHS\r\n"
        "*To: Lee, Ann\r\nBcc: boss@HQ at MHS\r\nSubject: Hi\r\nReceipt Requested\r\n"
        "Contents:\r\n\r\nText item: Text_1\r\n\r\nSee the plan.\r\n\r\n"
        "File item: PLAN.TXT 12/24/26 09:00\r\n\r\n",
        0);
    // Dated noon on 12/25 on disk, while the expected line has 12/24/26 09:00: the date shown is
    // the one in the export file, and only the size comes from the file itself.
    put(gate + "PUBLIC/PLAN.TXT", "plan", 0);
    Outcome run = zvtool({"show", path});
    EXPECT_EQ(run.code, 0) << run.err;
    // The first line is cut off and not checked. Lee, Ann is listed under To but has no "at MHS",
    // so she is not among the two sent through MHS. The Bcc recipient appears only as Send-to.
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1),
              "*** Header\n"
              "  From: Brown, Bob\n"
              "  Date: 12/25/26 10:00\n"
              "  Subject: Hi\n"
              "  Receipt requested\n"
              "*** Recipients (sent through MHS: 2)\n"
              "  To: jsmith@SALES at MHS\n"
              "  To: Lee, Ann\n"
              "  Send-to: jsmith@SALES at MHS\n"
              "  Send-to: boss@HQ at MHS\n"
              "*** Files: 1\n"
              "  PLAN.TXT  4 bytes, dated 12/24/26 09:00\n"
              "*** Text: 1 lines\n"
              "  See the plan.\n");
}

TEST_F(QueueTest, ShowRefusesWhatIsNoMessage) {
    struct Case {
        std::string bytes;
        int code;
        std::string err;
    };
    const std::string path = gate + "OUT/JUNK";
    // Each row fails for a different reason. The first needs its length of 8 to keep the NULs, and
    // its 0x03 counts as binary because it is not at the start as in an SMF message. The 300000
    // characters exceed the 262144 bytes searched for the end of the header, which gives another
    // message than a short file that simply stops.
    const Case cases[] = {
        {std::string("PK\x03\x04\x14\0\0\0", 8), 1,
         "zvtool: " + path +
             " is not an SMF message or a cc:Mail export file: binary bytes in the header "
             "(offset 2)\n"},
        {"", 1,
         "zvtool: " + path + " is not an SMF message or a cc:Mail export file: empty file\n"},
        {"From: a@B\nSubject: no end", 1,
         "zvtool: " + path +
             " is not an SMF message or a cc:Mail export file: no end of header (no empty "
             "line after the header lines)\n"},
        {"From: a@B\n" + std::string(300000, 'x'), 1,
         "zvtool: " + path +
             " is not an SMF message or a cc:Mail export file: no end of header within the "
             "first 262144 bytes\n"},
        {"just some words\n\nand more\n", 1,
         "zvtool: " + path +
             " is not an SMF message or a cc:Mail export file: no From:, To: or Send-to: "
             "field\n"},
    };
    for (const Case& c : cases) {
        put(path, c.bytes, 0);
        Outcome run = zvtool({"show", path});
        EXPECT_EQ(run.code, c.code) << c.bytes;
        EXPECT_EQ(run.err, c.err);
        // A refused file must leave nothing half printed on the normal output.
        EXPECT_EQ(run.out, "");
    }
    Outcome run = zvtool({"show", gate + "OUT/NOTHERE"});
    // A file that cannot be opened gives 2, while one that was read and refused gives 1.
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "zvtool: cannot open " + gate + "OUT/NOTHERE\n");
}

TEST(ZvtoolText, AgesAndFileKinds) {
    // The rows sit on both sides of each change of unit, and ages are cut, not rounded: 3599
    // seconds is 59m. Hours run on to 47h and days start at 48 hours. A negative age, from a file
    // dated after the clock, counts as 0s.
    const std::pair<std::int64_t, const char*> ages[] = {
        {-5, "0s"},        {59, "59s"},        {60, "1m"},
        {3599, "59m"},     {3600, "1h"},       {47 * 3600 + 3599, "47h"},
        {48 * 3600, "2d"}, {10 * 86400, "10d"}};
    for (const auto& [seconds, text] : ages) {
        EXPECT_EQ(formatAge(seconds), text) << seconds;
    }
    // Only lines before the first empty line count, so "Contents:" or "Text item:" in a message's
    // body does not make it an export file.
    const std::pair<const char*, bool> kinds[] = {
        {"Message:\r\nFrom: x\r\n", true},
        {"From: x\r\nContents:\r\n", true},
        {"\x03\nFrom: x\nSend-to: y\n\nContents:\r\n", false},
        {"From: x\n\nText item: later\n", false},
    };
    for (const auto& [start, exported] : kinds) {
        EXPECT_EQ(looksLikeExportFile(start), exported) << start;
    }
    // A leading 0x03, tabs, line ends and a closing 0x1A are accepted as text, and -1 means that
    // no binary byte was found.
    EXPECT_EQ(firstBinaryByte("\x03\nFrom: a\r\n\tb\x1A"), -1);
    EXPECT_EQ(firstBinaryByte("ab\x03"), 2);
    // Without the length the string would end before its NUL and there would be nothing to find.
    EXPECT_EQ(firstBinaryByte(std::string("a\0", 2)), 1);
}

}  // namespace
}  // namespace zv::tools
