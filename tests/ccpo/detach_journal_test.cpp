// After an export that stopped while handing over its files, the next one
// removes exactly the files the stopped one put there: not one whose bytes
// changed since, not one a response file still names, never one it did not
// record.
#include "sim/ccpo/detach_journal.h"

#include <gtest/gtest.h>

#include "sim/ccpo/sha256.h"
#include "tests/common/temp_drive.h"

namespace zv::sim {
namespace {

TEST(DetachJournal, StoppedExportLeavesOnlyWhatOthersStillNeed) {
    zv::testing::TempDrive drive;
    drive.write("PO/CLANDATA", "");
    drive.write("PUB/LEFT.DOC", "detached");
    drive.write("PUB/CHANGED.DOC", "written over since");
    drive.write("PUB/NAMED.DOC", "named");
    drive.write("PUB/OTHER.DOC", "not recorded");
    drive.write("PUB/EXPORT.DAT", "File item: NAMED.DOC 1/12/96 1:30PM\r\n");
    const std::string pub = drive.host("PUB").string() + "/";
    DetachRecord record;
    record.responsePath = pub + "EXPORT.DAT";
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"LEFT.DOC", "detached"},
                                      {"CHANGED.DOC", "detached"},
                                      {"NAMED.DOC", "named"},
                                      {"GONE.DOC", "removed by its reader"}}) {
        record.files.push_back({sha256Hex(bytes), pub + name});
    }
    ASSERT_EQ(parseDetachRecord(serializeDetachRecord(record))->files.size(), 4u);
    ASSERT_TRUE(writeDetachRecord("F:\\PO\\", record));
    EXPECT_EQ(settleStoppedExport("F:\\PO\\"), 1);
    EXPECT_FALSE(drive.exists("PUB/LEFT.DOC"));
    EXPECT_TRUE(drive.exists("PUB/CHANGED.DOC"));
    EXPECT_TRUE(drive.exists("PUB/NAMED.DOC"));
    EXPECT_TRUE(drive.exists("PUB/OTHER.DOC"));
    EXPECT_FALSE(drive.exists("PO/EXPORT.JNL"));
    EXPECT_EQ(settleStoppedExport("F:\\PO\\"), 0);
}

TEST(DetachJournal, CutRecordIsRefused) {
    DetachRecord record;
    record.responsePath = "/srv/PUBLIC/EXPORT.DAT";
    record.files.push_back({sha256Hex("x"), "/srv/PUBLIC/A B.DOC"});
    const std::string whole = serializeDetachRecord(record);
    const auto back = parseDetachRecord(whole);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files[0].path, "/srv/PUBLIC/A B.DOC");
    for (std::size_t cut = 0; cut + 4 < whole.size(); ++cut) {
        EXPECT_FALSE(parseDetachRecord(whole.substr(0, cut))) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace zv::sim
