// Parking directory messages outside the window and releasing them: free
// names are taken in counter order, names of earlier runs are skipped, and
// nothing but the names changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "gateway/control/activity_log.h"
#include "gateway/dirsync/parked_messages.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync {
namespace {

namespace fs = std::filesystem;

// Each test works in its own directory, with message files in OUT and the log in PUBLIC. A test
// queues files, parks or releases them, and compares the sorted names and then the contents, so a
// message that got another's name or lost its text shows up. The log is closed before it is read
// back.
class ParkedMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        site_ = testing::freshTestDirectory("zv_parked_");
        fs::create_directories(site_ / "PUBLIC");
        fs::create_directories(site_ / "OUT");
        context_.gatewayDirectory = site_.string() + "/";
        control::setLogGatewayDirectory(context_.gatewayDirectory);
        // The counters live outside the fixture and would carry on from the previous test, while
        // the expected names start at 00000001.
        resetParkingCounters();
    }
    void TearDown() override {
        control::closeLog();
        fs::remove_all(site_);
    }
    void queue(const std::string& name, const std::string& content) {
        testing::writeFile(site_ / "OUT" / name, content);
    }
    std::string read(const std::string& name) { return testing::readFile(site_ / "OUT" / name); }
    std::vector<std::string> names() {
        std::vector<std::string> found;
        for (auto& entry : fs::directory_iterator(site_ / "OUT")) {
            found.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted before they are compared
        // with a fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string log() { return testing::readFile(site_ / "PUBLIC" / "ZVCCMAIL.LOG"); }
    fs::path site_;
    control::RunContext context_;
};

TEST_F(ParkedMessages, ParkingSkipsNamesOfEarlierRuns) {
    queue("00000001.DIR", "earlier");
    queue("AAAA0001", "first");
    queue("AAAA0002", "second");
    // The first candidate, 00000001.DIR, is taken by the earlier run, so this message becomes
    // 00000002.DIR and the next one 00000003.DIR.
    parkDirectoryMessage(context_, "AAAA0001");
    parkDirectoryMessage(context_, "AAAA0002");
    EXPECT_EQ(names(), (std::vector<std::string>{"00000001.DIR", "00000002.DIR", "00000003.DIR"}));
    EXPECT_EQ(read("00000001.DIR"), "earlier");
    EXPECT_EQ(read("00000002.DIR"), "first");
    EXPECT_EQ(read("00000003.DIR"), "second");
    control::closeLog();
    std::string text = log();
    EXPECT_NE(text.find("Queueing Dir Sync Message for Later Processing.\n"), std::string::npos);
}

TEST_F(ParkedMessages, ReleaseGivesFreeNamesInDirectoryOrder) {
    // Queued before 00000005.DIR on purpose: release must still take 5 first. With 00000001 in
    // use, "five" gets 00000002 and "a" gets 00000003; the old parked numbers are not kept.
    queue("0000000A.DIR", "a");
    queue("00000005.DIR", "five");
    queue("00000001", "taken");  // a queued message already has the first name
    queue("NOTES.TXT", "other");
    releaseParkedMessages(context_);
    EXPECT_EQ(names(), (std::vector<std::string>{"00000001", "00000002", "00000003", "NOTES.TXT"}));
    EXPECT_EQ(read("00000002"), "five");
    EXPECT_EQ(read("00000003"), "a");
    control::closeLog();
    std::string text = log();
    EXPECT_NE(text.find("Retrieving Previously Queued Dir Sync Messages.\n"), std::string::npos);
}

TEST_F(ParkedMessages, NothingParkedLogsNothing) {
    queue("AAAA0001", "ordinary");
    releaseParkedMessages(context_);
    control::closeLog();
    EXPECT_EQ(log().find("Retrieving"), std::string::npos);
    EXPECT_EQ(names(), (std::vector<std::string>{"AAAA0001"}));
}

}  // namespace
}  // namespace zv::gateway::dirsync
