// A small gateway site for the table exchange and SMF-71 tests: the gateway
// directory with its queues and PUBLIC\, a mail root beside it, and helpers
// to write mapping rows, tables, stores and partner lists and to read what
// the gateway queued in IN\ and IPARCEL\.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gateway/control/activity_log.h"
#include "gateway/control/run_context.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "platform/clock.h"
#include "tests/dirsync/dirsync_test_files.h"

namespace zv::gateway::dirsync::testing {

namespace fs = std::filesystem;

// Builds a complete gateway directory tree on disk for one test, lets the test fill it with lists,
// tables and stores, and reads back what the code under test left there. A test writes its inputs
// first, calls the exchange with context_, and then looks at the queues, the import file and the
// log. The clock and the log directory are shared by the whole process, so they are set before
// each test and the clock is released again after it.
struct QueuedMessage {
    std::string name;
    std::string text;
};

class ExchangeSite : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(::testing::TempDir()) /
                ("zv_exchange_" + std::string(test->test_suite_name()) + "_" + test->name());
        // The directory name comes from the suite and test names without a random part, so a run
        // that was broken off may have left its files here.
        fs::remove_all(root_);
        site_ = root_ / "GATES" / "OURHOST";
        for (const char* dir : {"PUBLIC", "IN", "IPARCEL", "OUT", "OPARCEL"}) {
            fs::create_directories(site_ / dir);
        }
        fs::create_directories(root_ / "PUBLIC");
        context_.gatewayDirectory = site_.string() + "/";
        context_.gatewayName = "OURHOST";
        context_.mailRoot = root_.string() + "/";
        // Queued messages begin with this line of two bytes; tests that cut up a message start at
        // offset 2.
        context_.smfVersionLine = "\x03\n";
        context_.settings.gatewayName = "MHSGATE";
        context_.settings.smf71LongName = "OURHOST";
        control::setLogGatewayDirectory(context_.gatewayDirectory);
        // A fixed time keeps anything taken from the clock the same on every run. It holds until
        // TearDown passes an empty function.
        platform::setClockForTesting([] {
            platform::DateTime when;
            when.year = 1996;
            when.month = 5;
            when.day = 7;
            when.hour = 9;
            when.minute = 5;
            when.second = 3;
            when.weekday = 2;
            return when;
        });
    }
    void TearDown() override {
        platform::setClockForTesting({});
        control::closeLog();
        fs::remove_all(root_);
    }

    fs::path pub(const std::string& name) const { return site_ / "PUBLIC" / name; }

    void mapping(const std::vector<std::vector<std::string>>& rows) {
        std::string text;
        for (const auto& row : rows) {
            // Every row needs its three fields in the order post office, host, workgroup; a
            // shorter one would be read past its end.
            text += row[0] + '\xFF' + row[1] + '\xFF' + row[2] + "\r\n";
        }
        writeFile(pub("ZVCCMAIL.MAP"), text);
    }
    void partners(const std::string& text) { writeFile(pub("ZVCCMAIL.DA"), text); }

    static std::string header(const std::string& host, const std::string& postOffice,
                              const std::string& workgroup) {
        return store::makeTableHeaderEntry({host, postOffice, workgroup});
    }
    static std::string user(const std::string& shortName, const std::string& fullName,
                            char kind = 2) {
        std::string entry = store::makeTableUserEntry({shortName, fullName});
        entry[0] = kind;
        return entry;
    }
    static std::string hostEntry(const std::string& host, const std::string& title) {
        // Zero bytes fill whatever the two texts leave free and so also end them. The host starts
        // at byte 1 and the title at 12: SALES takes bytes 1 to 5, and a name of up to 10 letters
        // still has a zero byte before the title. Nothing here checks the lengths.
        std::string entry(128, '\0');
        entry[0] = 4;
        std::copy(host.begin(), host.end(), entry.begin() + 1);
        std::copy(title.begin(), title.end(), entry.begin() + 12);
        return entry;
    }

    void hostStore(const std::string& host,
                   const std::vector<std::pair<std::string, std::string>>& users) {
        store::KeyedStore keyed;
        ASSERT_TRUE(keyed.create((site_ / "PUBLIC" / host).string(), store::kHostUserRecordLength));
        for (const auto& [fullName, shortName] : users) {
            std::string record = store::encodeHostUserRecord({fullName, shortName, false, true});
            ASSERT_TRUE(keyed.put(record));
        }
        // Closed before the code under test opens the store.
        keyed.close();
    }

    // The files of a queue directory, in name order (the names grow with time).
    std::vector<QueuedMessage> queued(const std::string& dir) const {
        std::vector<QueuedMessage> found;
        for (auto& entry : fs::directory_iterator(site_ / dir)) {
            found.push_back({entry.path().filename().string(), readFile(entry.path())});
        }
        // A directory is listed in no particular order, so the messages are sorted to let tests
        // compare them by position.
        std::sort(found.begin(), found.end(),
                  [](const QueuedMessage& a, const QueuedMessage& b) { return a.name < b.name; });
        return found;
    }
    std::string parcel(const std::string& name) const { return readFile(site_ / "IPARCEL" / name); }
    std::string log() {
        // Closing first makes sure that everything logged so far is in the file. The text is that
        // of the whole test up to now.
        control::closeLog();
        return readFile(pub("ZVCCMAIL.LOG"));
    }
    std::string imports() const { return readFile(pub("ZVCCMAIL.IMP")); }

    fs::path root_;
    fs::path site_;
    control::RunContext context_;
};

}  // namespace zv::gateway::dirsync::testing
