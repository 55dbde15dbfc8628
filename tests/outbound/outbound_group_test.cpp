// Group hand-over under stops: the outbound phase runs on three exports and
// is stopped (ZV_STOP_AT, in a child process) at each point of the journal
// and the group commit; MHS may take what reached IN\ meanwhile; then the
// next run's start and outbound phase. Every exported message must reach MHS
// whole, once, or twice only where MHS took a group before it was dropped
// from the journal (and the log says so), and nothing may be left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "common/settings_file.h"
#include "gateway/outbound/outbound_group.h"
#include "gateway/outbound/outbound_phase.h"
#include "gateway/outbound/stopped_run.h"
#include "platform/drives.h"
#include "tests/outbound/outbound_test_site.h"

namespace zv::gateway::outbound {
namespace {

// The test export utility: run N copies serve/N/* into PUBLIC\ (nothing
// once they run out) and notes N in serve/count; with serve/last it stops
// being a program after serving that many.
const char kExportScript[] =
    "#!/bin/bash\n"
    "serve=../serve\n"
    "n=$(( $(cat $serve/count 2>/dev/null || echo 0) + 1 ))\n"
    "echo $n >$serve/count\n"
    "if [ -d $serve/$n ]; then cp $serve/$n/* .; fi\n"
    "if [ -e $serve/last ] && [ $n -ge $(cat $serve/last) ]; then chmod -x EXPORT.EXE; fi\n"
    "exit 0\n";

class OutboundGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(site.host("serve"));
        site.put("PUBLIC/ZVCCMAIL.INI",
                 "cc:Mail-Post-Office-Name=HQ\r\ncc:Mail-Gateway-Name=MHSGATE\r\n");
        site.put("PUBLIC/ZVCCMAIL.MAP",
                 "HQ\xff"
                 "CCGATE\xff"
                 "SALES\r\n");
        site.put("PUBLIC/EXPORT.EXE", kExportScript);
        std::filesystem::permissions(site.host("PUBLIC/EXPORT.EXE"),
                                     std::filesystem::perms::owner_all);
        site.context.swapEnabled = false;
        site.context.settings.gatewayName = "MHSGATE";
        site.context.settings.gatewayPassword = "pw";
        site.context.settings.ccMailPath = "C:\\PO\\";
        common::setSettingsDirectory(site.context.publicDirectory());
        ASSERT_TRUE(platform::changeDirectory(site.context.publicDirectory()));
    }
    void TearDown() override { ::unsetenv("ZV_STOP_AT"); }

    // Export n: a message with a subject that names it, an attachment for
    // the odd ones, and `attachmentBytes` in that attachment.
    void serveExport(int n, std::size_t attachmentBytes = 5) {
        const std::string dir = "serve/" + std::to_string(n);
        std::filesystem::create_directories(site.host(dir));
        std::string text = "From: Jones, Ann\r\nTo: kim@EAST at MHSGATE\r\nSubject: Message " +
                           std::to_string(n) + "\r\nContents:\r\nthe text\r\n";
        if (n % 2 == 1) {
            const std::string name = "F" + std::to_string(n) + ".TXT";
            text += "File item: " + name + " 1/2/97 3:04PM\r\n";
            site.put(dir + "/" + name, attachmentOf(n, attachmentBytes));
        }
        site.put(dir + "/EXPORT.DAT", text);
    }
    static std::string attachmentOf(int n, std::size_t bytes) {
        return std::string(bytes, static_cast<char>('a' + n % 26));
    }

    // MHS takes every message in IN\ and the parcels it names; the subjects
    // taken are counted, and each parcel must be whole.
    void pickUp() {
        for (const std::string& name : site.list("IN")) {
            if (name.find('.') != std::string::npos) {
                continue;
            }
            const std::string message = site.read("IN/" + name);
            const std::size_t subject = message.find("Subject: ");
            ASSERT_NE(subject, std::string::npos) << message;
            const std::string title =
                message.substr(subject + 9, message.find('\n', subject) - subject - 9);
            ++taken[title];
            const std::size_t attachment = message.find("Attachment: ");
            if (attachment != std::string::npos) {
                const std::string parcel = message.substr(attachment + 12, 8);
                const int n = std::atoi(title.c_str() + 8);
                EXPECT_EQ(site.read("IPARCEL/" + parcel), attachmentOf(n, parcelBytes[n])) << title;
                std::filesystem::remove(site.host("IPARCEL/" + parcel));
            }
            std::filesystem::remove(site.host("IN/" + name));
        }
    }

    // A run in a child process stopped at the point: its outbound phase, or
    // with `startOnly` its start-of-run clean-up.
    void runStoppedAt(const char* point, bool startOnly = false) {
        EXPECT_EXIT(
            {
                ::setenv("ZV_STOP_AT", point, 1);
                if (startOnly) {
                    cleanUpAfterStoppedRun(site.context);
                } else {
                    runOutboundPhase(site.context);
                }
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(137), "");
    }

    // The next run: its start, then its outbound phase.
    void nextRun() {
        cleanUpAfterStoppedRun(site.context);
        runOutboundPhase(site.context);
    }

    // No export, detached file, journal entry or work file anywhere.
    void expectNothingLeft() {
        EXPECT_TRUE(site.list("IN").empty());
        EXPECT_TRUE(site.list("IPARCEL").empty()) << "stray parcels";
        std::vector<std::string> kept = site.list("PUBLIC");
        std::erase(kept, "ZVCCMAIL.LOG");
        EXPECT_EQ(kept, (std::vector<std::string>{"EXPORT.EXE", "ZVCCMAIL.INI", "ZVCCMAIL.MAP"}));
    }

    testing::TestSite site;
    std::map<std::string, int> taken;
    std::map<int, std::size_t> parcelBytes;
};

struct StopCase {
    const char* point;
    bool takenMeanwhile;  // MHS takes what is in IN\ between the stop and the next run
    int copiesOfEach;     // how often each exported message reaches MHS
};

TEST_F(OutboundGroupTest, EveryStopLeavesEachMessageForMhsOnceOrSaysSo) {
    const StopCase cases[] = {
        {"zvccin-journal-making", true, 1},   {"zvccin-journal-entry", true, 1},
        {"zvccin-group-flushed", true, 1},    {"zvccin-group-parcels", true, 1},
        {"zvccin-group-handed", false, 1},    {"zvccin-group-handed", true, 2},
        {"zvccin-journal-dropping", true, 1}, {"", true, 1},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.takenMeanwhile ? ", taken meanwhile" : ""));
        SetUp();
        const std::size_t logStart = site.log().size();
        for (int n = 1; n <= 3; ++n) {
            serveExport(n);
            parcelBytes[n] = 5;
        }
        if (*c.point != '\0') {
            runStoppedAt(c.point);
        } else {
            runOutboundPhase(site.context);
        }
        if (c.takenMeanwhile) {
            pickUp();
        }
        nextRun();
        pickUp();

        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(taken["Message " + std::to_string(n)], c.copiesOfEach) << n;
        }
        const std::string log = site.log().substr(logStart);
        EXPECT_EQ(log.find("delivered again") != std::string::npos, c.copiesOfEach > 1) << log;
        expectNothingLeft();

        std::filesystem::remove_all(site.host("serve"));
        taken.clear();
    }
}

// A stop after the hand-over, MHS taking the group, then a stop of the next
// run before its second copies are handed over: the run after that still
// says the messages are delivered again, and each reaches MHS twice.
TEST_F(OutboundGroupTest, ASecondStopStillSaysDeliveredAgain) {
    for (int n = 1; n <= 3; ++n) {
        serveExport(n);
        parcelBytes[n] = 5;
    }
    runStoppedAt("zvccin-group-handed");
    pickUp();
    runStoppedAt("zvccin-group-flushed", true);
    const std::size_t logStart = site.log().size();
    nextRun();
    pickUp();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(taken["Message " + std::to_string(n)], 2) << n;
    }
    EXPECT_NE(site.log().substr(logStart).find("delivered again"), std::string::npos);
    expectNothingLeft();
}

// A group is handed over when it holds its number of messages or bytes: a
// stop in the first hand-over finds the messages beyond it not yet exported.
TEST_F(OutboundGroupTest, AGroupIsBoundedByMessagesAndBytes) {
    const struct {
        const char* what;
        int exports;
        std::size_t firstAttachment;
        int inTheFirstGroup;
    } cases[] = {
        {"messages", static_cast<int>(kGroupMessages) + 2, 5, static_cast<int>(kGroupMessages)},
        {"bytes", 3, static_cast<std::size_t>(kGroupBytes), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int n = 1; n <= c.exports; ++n) {
            parcelBytes[n] = n == 1 ? c.firstAttachment : 5;
            serveExport(n, parcelBytes[n]);
        }
        runStoppedAt("zvccin-group-handed");
        pickUp();
        EXPECT_EQ(static_cast<int>(taken.size()), c.inTheFirstGroup);
        EXPECT_EQ(std::atoi(site.read("serve/count").c_str()), c.inTheFirstGroup);
        nextRun();
        pickUp();
        EXPECT_EQ(static_cast<int>(taken.size()), c.exports);
        expectNothingLeft();
        std::filesystem::remove_all(site.host("serve"));
        taken.clear();
    }
}

// Past the first group its dropped records are written into for the next
// entries: a stop while one is rewritten leaves its export where the utility
// put it, and the next run delivers it once and leaves no record behind.
TEST_F(OutboundGroupTest, AStopInAKeptRecordLosesNothingAndLeavesNothing) {
    const int exports = static_cast<int>(kGroupMessages) + 2;
    for (int n = 1; n <= exports; ++n) {
        parcelBytes[n] = 5;
        serveExport(n);
    }
    runStoppedAt("zvccin-journal-spare");
    EXPECT_EQ(std::atoi(site.read("serve/count").c_str()), exports - 1);
    pickUp();
    EXPECT_EQ(static_cast<int>(taken.size()), exports - 2);
    const std::size_t logStart = site.log().size();
    nextRun();
    pickUp();
    for (int n = 1; n <= exports; ++n) {
        EXPECT_EQ(taken["Message " + std::to_string(n)], 1) << n;
    }
    EXPECT_EQ(site.log().find("delivered again", logStart), std::string::npos);
    expectNothingLeft();
}

// An exit that ends the run early (here: the utility cannot be started for
// the second export) still hands over what the group holds.
TEST_F(OutboundGroupTest, AFatalExitHandsTheGroupOver) {
    serveExport(1);
    parcelBytes[1] = 5;
    site.put("serve/last", "1");
    EXPECT_EXIT(
        {
            runOutboundPhase(site.context);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(site.log().find("Error Executing EXPORT.EXE.\n"), std::string::npos);
    pickUp();
    EXPECT_EQ(taken["Message 1"], 1);
    EXPECT_EQ(site.list("PUBLIC"), (std::vector<std::string>{"EXPORT.EXE", "ZVCCMAIL.INI",
                                                             "ZVCCMAIL.LOG", "ZVCCMAIL.MAP"}));
}

}  // namespace
}  // namespace zv::gateway::outbound
