// What a stopped run leaves is settled at the next start: work files go, and
// the delivery record decides whether the message kept in EXPORT.DAT is
// delivered (again) or was already handed to MHS.
#include "gateway/outbound/stopped_run.h"

#include <gtest/gtest.h>

#include "common/file_stamp.h"
#include "gateway/outbound/delivery_record.h"
#include "tests/outbound/outbound_test_site.h"

namespace zv::gateway::outbound {
namespace {

// Checks the delivery record on its own and then the clean-up that acts on it at the next start.
// `sampleRecord` and this export text describe the same message, so a test can lay out what a stop
// at a given point leaves on disk, run the clean-up and look at which files remain. The record
// lives in PUBLIC as EXPORT.SNT. The state of the message file in IN, together with whether
// EXPORT.DAT is still there, decides what happens to the export, its detached files, the parcel
// and the record.
const std::string kExport = "From: A\r\nTo: b\r\nContents:\r\nhi\r\nFile item: R.DOC\r\n";

// EXTRA.BIN is in the record but not in the export text, so its removal shows that the record's
// own file list is used. The work stamp is left empty, which makes the clean-up go by the file
// name alone.
DeliveryRecord sampleRecord() {
    DeliveryRecord record;
    record.messageName = "0000ABCD";
    record.length = 42;
    record.parcels = {"0000ABCE"};
    record.detachedFiles = {"R.DOC", "EXTRA.BIN"};
    return record;
}

TEST(DeliveryRecordTest, ReadsBackWhatWasWrittenAndNothingCutShort) {
    testing::TestSite site;
    const std::string publicDirectory = site.context.publicDirectory();
    ASSERT_TRUE(writeDeliveryRecord(publicDirectory, sampleRecord()));
    EXPECT_EQ(readDeliveryRecord(publicDirectory), sampleRecord());
    const std::string whole = site.read("PUBLIC/EXPORT.SNT");
    EXPECT_EQ(
        whole,
        "Message: 0000ABCD 42\r\nParcel: 0000ABCE\r\nFile: R.DOC\r\nFile: EXTRA.BIN\r\nEnd\r\n");
    // The first text loses its last 5 bytes, exactly the End line with its CR LF, as if writing
    // had stopped there. The others lack the length, carry a path in the message name, or hold an
    // unknown line; each makes the whole record unreadable instead of being skipped.
    for (const std::string& bad :
         {whole.substr(0, whole.size() - 5), std::string("Message: 0000ABCD\r\nEnd\r\n"),
          std::string("Message: ..\\X 1\r\nEnd\r\n"),
          std::string("Message: A 1\r\nJunk\r\nEnd\r\n")}) {
        SCOPED_TRACE(bad);
        site.put("PUBLIC/EXPORT.SNT", bad);
        EXPECT_FALSE(readDeliveryRecord(publicDirectory));
    }
}

// A record names its message's work file by stamp: once MHS took the message
// and its name went to a later message's work file, the recorded one counts
// as gone (handed over), not as never handed over.
TEST(DeliveryRecordTest, AWorkFileOfALaterMessageUnderTheNameIsNotTheRecordedOne) {
    testing::TestSite site;
    const std::string in = site.context.inDirectory();
    site.put("IN/0000ABCD.$$$", "the recorded message");
    DeliveryRecord record = sampleRecord();
    // The stamp has to be taken while the first file is still there, because it is what tells that
    // file from a later one of the same name.
    record.workStamp = common::fileStamp(in + "0000ABCD.$$$");
    ASSERT_FALSE(record.workStamp.empty());
    EXPECT_EQ(recordedDelivery(site.context.gatewayDirectory, record),
              RecordedDelivery::NotHandedOver);

    std::filesystem::remove(site.host("IN/0000ABCD.$$$"));  // handed over, and taken by MHS
    site.put("IN/0000ABCD.$$$", "a later message, longer than the first");
    EXPECT_EQ(recordedDelivery(site.context.gatewayDirectory, record), RecordedDelivery::Gone);
    // Without a stamp there is nothing to compare, so a work file of that name counts as the
    // recorded one.
    record.workStamp.clear();  // a record of an older run
    EXPECT_EQ(recordedDelivery(site.context.gatewayDirectory, record),
              RecordedDelivery::NotHandedOver);

    ASSERT_TRUE(writeDeliveryRecord(site.context.publicDirectory(), record));
    // The second write replaces the first. The stamp contains blanks, so reading it back shows
    // that it is kept whole, along with the handed-before flag.
    record.workStamp = "12 34 56 78";
    record.handedBefore = true;
    ASSERT_TRUE(writeDeliveryRecord(site.context.publicDirectory(), record));
    EXPECT_EQ(readDeliveryRecord(site.context.publicDirectory()), record);
}

struct StoppedCase {
    const char* what;
    const char* inFile;  // what IN\ holds of the recorded message
    bool exportKept;     // EXPORT.DAT still holds the message
    // Expected afterwards:
    bool exportStays, detachedStay, recordStays, parcelStays;
    const char* logged;
};

TEST(StoppedRunTest, TheDeliveryRecordSettlesTheKeptExport) {
    // A work file in IN means the message was never queued: export and detached files stay for
    // another try, while record and parcel go. A final name means it is queued: the export goes,
    // but the parcel stays because the message needs it. With neither name and the export still
    // there, the two histories cannot be told apart, so everything is kept, the record too. Once
    // the export is gone, just leftovers remain to be removed.
    const StoppedCase cases[] = {
        {"stopped before the hand-over", "0000ABCD.$$$", true, true, true, false, false, ""},
        {"stopped after the hand-over", "0000ABCD", true, false, false, false, true,
         "The message kept in EXPORT.DAT is already queued for MHS as 0000ABCD: not delivered "
         "again.\n"},
        {"taken by MHS, or never renamed", "", true, true, true, true, true, ""},
        {"stopped after EXPORT.DAT went", "0000ABCD", false, false, false, false, true, ""},
        {"taken by MHS after EXPORT.DAT went", "", false, false, false, false, true, ""},
    };
    for (const StoppedCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestSite site;
        ASSERT_TRUE(writeDeliveryRecord(site.context.publicDirectory(), sampleRecord()));
        if (*c.inFile != '\0') {
            // 42 bytes match the length in the sample record.
            site.put(std::string("IN/") + c.inFile, std::string(42, 'm'));
        }
        // The parcel has its final name in every case, even where the message is still a work
        // file, so removing it there depends on the record and not on a .$$$ ending.
        site.put("IPARCEL/0000ABCE", "parcel");
        if (c.exportKept) {
            site.put("PUBLIC/EXPORT.DAT", kExport);
        }
        site.put("PUBLIC/R.DOC", "r");
        site.put("PUBLIC/EXTRA.BIN", "x");

        cleanUpAfterStoppedRun(site.context);

        EXPECT_EQ(site.exists("PUBLIC/EXPORT.DAT"), c.exportStays);
        EXPECT_EQ(site.exists("PUBLIC/R.DOC"), c.detachedStay);
        EXPECT_EQ(site.exists("PUBLIC/EXTRA.BIN"), c.detachedStay);
        EXPECT_EQ(site.exists("PUBLIC/EXPORT.SNT"), c.recordStays);
        EXPECT_EQ(site.exists("IPARCEL/0000ABCE"), c.parcelStays);
        EXPECT_FALSE(site.exists("IN/0000ABCD.$$$"));
        if (*c.logged != '\0') {
            EXPECT_NE(site.log().find(c.logged), std::string::npos) << site.log();
        }
    }
}

// There is no EXPORT.SNT here, so the export stays. An empty work file goes like a half-written
// one, and ZVCCMAIL.INI shows that sharing a stem with a work file does not matter.
TEST(StoppedRunTest, WorkFilesGoAndFinishedFilesStay) {
    testing::TestSite site;
    site.put("IN/0000AAAA.$$$", "half a message");
    site.put("IN/0000AAAB", "a message");
    site.put("IPARCEL/0000AAAC.$$$", "");
    site.put("IPARCEL/0000AAAD", "a parcel");
    site.put("PUBLIC/ZVCCMAIL.$$$", "half an import file");
    site.put("PUBLIC/ZVCCMAIL.INI", "settings");
    site.put("PUBLIC/EXPORT.DAT", kExport);
    site.put("PUBLIC/0000AAAE.SNX", "Message: 0000AAAE 9\r\nEnd\r\n");  // a record kept aside

    cleanUpAfterStoppedRun(site.context);

    EXPECT_EQ(site.list("IN"), std::vector<std::string>{"0000AAAB"});
    EXPECT_EQ(site.list("IPARCEL"), std::vector<std::string>{"0000AAAD"});
    EXPECT_FALSE(site.exists("PUBLIC/ZVCCMAIL.$$$"));
    EXPECT_FALSE(site.exists("PUBLIC/0000AAAE.SNX"));
    EXPECT_TRUE(site.exists("PUBLIC/ZVCCMAIL.INI"));
    EXPECT_TRUE(site.exists("PUBLIC/EXPORT.DAT"));
    // The count is per directory: IN held one work file, and those in IPARCEL and PUBLIC are not
    // added to it.
    EXPECT_NE(site.log().find("Removed 1 unfinished file(s) left in " +
                              site.context.gatewayDirectory + "IN\\ by a stopped run.\n"),
              std::string::npos);
}

}  // namespace
}  // namespace zv::gateway::outbound
