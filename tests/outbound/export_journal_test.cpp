// The journal's records of dropped entries serve later entries: what a later
// entry reads back is its own record, whatever a longer one held before, and
// no record kept aside is ever taken for an entry or outlives the journal.
#include "gateway/outbound/export_journal.h"

#include <gtest/gtest.h>

#include "tests/outbound/outbound_test_site.h"

namespace zv::gateway::outbound {
namespace {

DeliveryRecord recordFor(const std::string& name, std::vector<std::string> detachedFiles) {
    DeliveryRecord record;
    record.messageName = name;
    record.length = 100;
    record.detachedFiles = std::move(detachedFiles);
    return record;
}

std::vector<std::string> spareFiles(const testing::TestSite& site) {
    std::vector<std::string> spares;
    for (const std::string& name : site.list("PUBLIC")) {
        if (name.ends_with(".SNX")) {
            spares.push_back(name);
        }
    }
    return spares;
}

TEST(ExportJournalTest, ALaterEntryReadsBackItsOwnRecordOverAKeptOne) {
    testing::TestSite site;
    const std::string publicDirectory = site.context.publicDirectory();
    // A long record first, with its detached files, then shorter ones.
    const DeliveryRecord records[] = {
        recordFor("0000AAA1", {"REPORT.DOC", "FIGURES.XLS", "NOTES.TXT"}),
        recordFor("0000AAA2", {}),
        recordFor("0000AAA3", {"A.TXT"}),
    };
    for (const DeliveryRecord& record : records) {
        SCOPED_TRACE(record.messageName);
        site.put("PUBLIC/EXPORT.DAT", "Message:\r\n" + record.messageName + "\r\n");
        for (const std::string& detached : record.detachedFiles) {
            site.put("PUBLIC/" + detached, detached);
        }
        const std::optional<JournalEntry> entry = journalExport(publicDirectory, record);
        ASSERT_TRUE(entry);
        EXPECT_EQ(readJournalRecord(*entry), record);
        EXPECT_EQ(site.read("PUBLIC/" + record.messageName + ".SNT"), deliveryRecordText(record))
            << "no tail of the record before";
        const std::vector<JournalEntry> entries = journalEntries(publicDirectory);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].stem, entry->stem);
        EXPECT_EQ(site.read("PUBLIC/" + record.messageName + ".SN0"),
                  "Message:\r\n" + record.messageName + "\r\n");
        ASSERT_TRUE(dropJournalEntry(*entry));
        EXPECT_TRUE(journalEntries(publicDirectory).empty());
        EXPECT_EQ(spareFiles(site).size(), 1u) << "the record is kept aside for the next";
    }
    removeSpareRecords(publicDirectory);
    EXPECT_TRUE(site.list("PUBLIC").empty());
}

// Records kept aside by a run that stopped are not this run's to write
// into; they go when the journal is left, and are never entries meanwhile.
TEST(ExportJournalTest, RecordsKeptAsideByAStoppedRunAreOnlyRemoved) {
    testing::TestSite site;
    const std::string publicDirectory = site.context.publicDirectory();
    site.put("PUBLIC/0000BBB1.SNX", "Message: 0000BBB1 7\r\nhalf a rec");
    site.put("PUBLIC/0000BBB2.SNX", "");
    EXPECT_TRUE(journalEntries(publicDirectory).empty());
    site.put("PUBLIC/EXPORT.DAT", "Message:\r\n");
    const DeliveryRecord record = recordFor("0000BBB3", {});
    const std::optional<JournalEntry> entry = journalExport(publicDirectory, record);
    ASSERT_TRUE(entry);
    EXPECT_EQ(readJournalRecord(*entry), record);
    EXPECT_EQ(spareFiles(site).size(), 2u);
    removeSpareRecords(publicDirectory);
    EXPECT_TRUE(spareFiles(site).empty());
    EXPECT_EQ(journalEntries(publicDirectory).size(), 1u);
}

// An entry still in the journal under a message name that is free again in
// IN\ is left whole: the new message gets no entry (it is handed over at once).
TEST(ExportJournalTest, AnEntryUnderANameInUseIsNotWrittenOver) {
    testing::TestSite site;
    const std::string publicDirectory = site.context.publicDirectory();
    const DeliveryRecord earlier = recordFor("0000CCC1", {});
    site.put("PUBLIC/EXPORT.DAT", "Message:\r\nthe earlier one\r\n");
    ASSERT_TRUE(journalExport(publicDirectory, earlier));
    site.put("PUBLIC/EXPORT.DAT", "Message:\r\nthe later one\r\n");
    EXPECT_FALSE(journalExport(publicDirectory, recordFor("0000CCC1", {"A.TXT"})));
    EXPECT_EQ(site.read("PUBLIC/0000CCC1.SNT"), deliveryRecordText(earlier));
    EXPECT_EQ(site.read("PUBLIC/0000CCC1.SN0"), "Message:\r\nthe earlier one\r\n");
    EXPECT_EQ(site.read("PUBLIC/EXPORT.DAT"), "Message:\r\nthe later one\r\n");
}

}  // namespace
}  // namespace zv::gateway::outbound
