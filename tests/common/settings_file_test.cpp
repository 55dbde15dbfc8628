// The settings file: every reading rule on a table of file contents, and the
// rewrite (line order, CR LF, ZVCCMAIL.TMP renamed over the file, mode 0600,
// nothing lost when the rewrite cannot be done).
#include "common/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

using namespace std::string_literals;

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(drive.host("PUBLIC"));
        setSettingsDirectory("F:\\PUBLIC\\");
    }
    void writeIni(const std::string& bytes) { drive.write("PUBLIC/ZVCCMAIL.INI", bytes); }
    std::string ini() const { return drive.read("PUBLIC/ZVCCMAIL.INI"); }

    zv::testing::TempDrive drive;
};

struct ReadCase {
    const char* what;
    std::string file;
    std::string key;
    std::string expected;  // with the default "DEF"
};

TEST_F(SettingsFileTest, ReadsByTheRulesOfTheFile) {
    const std::string longValue(198, 'x');
    const ReadCase cases[] = {
        {"case-blind key, spaces around =", "cc:mail-path = F:\\CCDATA\\\r\n", "cc:Mail-Path",
         "F:\\CCDATA\\"},
        {"two = signs", "SMF-version==71\r\n", "SMF-version", "71"},
        {"first line wins", "A=1\r\nA=2\r\n", "A", "1"},
        {"empty value is absent", "A=\r\nA=2\r\n", "A", "DEF"},
        {"trailing spaces kept", "A=1  \r\n", "A", "1  "},
        {"LF-only lines", "A=1\nB=2\n", "B", "2"},
        {"LF LF swallowed", "A=1\n\nB=2\n", "B", "2"},
        {"CR CR is an empty line", "A=1\r\rB=2", "B", "2"},
        {"key in the first column only", " A=1\r\n", "A", "DEF"},
        {"long line cut at 149 bytes", "K=" + longValue + "\r\n", "K", std::string(147, 'x')},
        {"rest of a long line is a line of its own", "K=" + std::string(147, 'x') + "B=2\r\n", "B",
         "2"},
        {"no line ends at all", "A=1B=2", "B", "DEF"},
        {"no line ends, first key", "A=1B=2", "A", "1B=2"},
        {"NULs and binary before", "\0\x01\xff=junk\r\nA=1\r\n"s, "A", "1"},
        {"binary value", "A=\x01\xfe\0z\r\n"s, "A", "\x01\xfe\0z"s},
        {"empty file", "", "A", "DEF"},
    };
    for (const ReadCase& c : cases) {
        writeIni(c.file);
        EXPECT_EQ(readSetting(c.key, "DEF"), c.expected) << c.what;
    }
}

// A lookup sees the file as it is now: a rewrite of the same length right
// after a lookup (within the file system's time granularity), and a rewrite
// of a file that has not changed for a while.
TEST_F(SettingsFileTest, EveryLookupSeesTheFileAsItIsNow) {
    for (char n = '0'; n <= '9'; ++n) {
        writeIni("A="s + n + "\r\nB=2\r\n");
        EXPECT_EQ(readSetting("A", "DEF"), std::string(1, n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(readSetting("A", "DEF"), "9");
    writeIni("A=7\r\nB=2\r\n");
    EXPECT_EQ(readSetting("A", "DEF"), "7");
    EXPECT_EQ(writeSetting("B", "3"), WriteSettingResult::Written);
    EXPECT_EQ(readSetting("B", "DEF"), "3");
    std::filesystem::remove(drive.host("PUBLIC/ZVCCMAIL.INI"));
    EXPECT_EQ(readSetting("A", "DEF"), "DEF");
}

// Rewrites of the same size, each read between them at any point of a clock
// tick: a version remembered as settled is never one a later rewrite can
// leave unchanged.
TEST_F(SettingsFileTest, RewritesOfOneSizeAroundClockTicksAreAllSeen) {
    for (int round = 0; round < 300; ++round) {
        const char n = static_cast<char>('0' + round % 10);
        writeIni("A="s + n + "\r\n");
        std::this_thread::sleep_for(std::chrono::microseconds(round % 7 * 700));
        ASSERT_EQ(readSetting("A", "DEF"), std::string(1, n)) << round;
        ASSERT_EQ(readSetting("A", "DEF"), std::string(1, n)) << round;
    }
}

// Within a span (one queued message) the file is looked at once: another
// program's change shows from the next span on, the process's own write at once.
TEST_F(SettingsFileTest, ASpanLooksAtTheFileOnce) {
    writeIni("A=1\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // a settled version
    {
        const SettingsSpan span;
        EXPECT_EQ(readSetting("A", "DEF"), "1");
        writeIni("A=2\r\n");
        EXPECT_EQ(readSetting("A", "DEF"), "1");
        EXPECT_EQ(writeSetting("B", "3"), WriteSettingResult::Written);
        EXPECT_EQ(readSetting("A", "DEF"), "2");
        EXPECT_EQ(readSetting("B", "DEF"), "3");
    }
    writeIni("A=4\r\n");
    EXPECT_EQ(readSetting("A", "DEF"), "4");
}

TEST_F(SettingsFileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(readSetting("cc:Mail-Path", "F:\\X\\"), "F:\\X\\");
    EXPECT_EQ(readSetting("cc:Mail-Path"), "");
}

TEST_F(SettingsFileTest, ThousandsOfBytesWithoutLineEnds) {
    writeIni(std::string(50000, 'q') + "\r\nA=1\r\n");
    EXPECT_EQ(readSetting("A", "DEF"), "1");
}

struct WriteCase {
    const char* what;
    std::string before;
    std::string key;
    std::string value;
    WriteSettingResult result;
    std::string after;
};

TEST_F(SettingsFileTest, WritesMoveTheKeyToTheEndInCrLf) {
    const WriteCase cases[] = {
        {"two lines for the key become one at the end", "A=1\r\nB=2\r\nA=3\r\n", "A", "9",
         WriteSettingResult::Written, "B=2\r\nA=9\r\n"},
        {"empty value removes the key", "A=1\r\nB=2\r\n", "A", "", WriteSettingResult::Written,
         "B=2\r\n"},
        {"same value but case is not rewritten", "A=y\nB=2\n", "A", "Y",
         WriteSettingResult::Unchanged, "A=y\nB=2\n"},
        {"LF-only lines rewritten with CR LF", "A=1\nB=2\n", "C", "3", WriteSettingResult::Written,
         "A=1\r\nB=2\r\nC=3\r\n"},
        {"longer keys beginning with the key go too", "AB=1\r\nC=2\r\n", "A", "5",
         WriteSettingResult::Written, "C=2\r\nA=5\r\n"},
    };
    for (const WriteCase& c : cases) {
        writeIni(c.before);
        EXPECT_EQ(writeSetting(c.key, c.value), c.result) << c.what;
        EXPECT_EQ(ini(), c.after) << c.what;
        EXPECT_FALSE(drive.exists("PUBLIC/ZVCCMAIL.TMP")) << c.what;
    }
}

TEST_F(SettingsFileTest, FirstWriteCreatesAPrivateFile) {
    EXPECT_EQ(writeSetting("NetWare-Password", "secret"), WriteSettingResult::Written);
    EXPECT_EQ(ini(), "NetWare-Password=secret\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(drive.host("PUBLIC/ZVCCMAIL.INI").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(readSetting("NetWare-Password"), "secret");
}

TEST_F(SettingsFileTest, WriteThatCannotMakeTheTemporaryFileChangesNothing) {
    writeIni("A=1\r\nB=2\r\n");
    std::filesystem::create_directory(drive.host("PUBLIC/ZVCCMAIL.TMP"));
    EXPECT_EQ(writeSetting("A", "7"), WriteSettingResult::TempFileError);
    EXPECT_EQ(ini(), "A=1\r\nB=2\r\n");
}

TEST_F(SettingsFileTest, ReadOnlySettingsAreNotReplaced) {
    writeIni("A=1\r\n");
    std::filesystem::permissions(drive.host("PUBLIC/ZVCCMAIL.INI"),
                                 std::filesystem::perms::owner_read);
    EXPECT_EQ(writeSetting("A", "7"), WriteSettingResult::ReplaceError);
    EXPECT_EQ(ini(), "A=1\r\n");
    EXPECT_FALSE(drive.exists("PUBLIC/ZVCCMAIL.TMP"));
}

TEST_F(SettingsFileTest, SettingsThatCannotBeReadAreNotReplaced) {
    std::filesystem::create_directory(drive.host("PUBLIC/ZVCCMAIL.INI"));
    EXPECT_EQ(writeSetting("A", "7"), WriteSettingResult::ReplaceError);
    EXPECT_TRUE(std::filesystem::is_directory(drive.host("PUBLIC/ZVCCMAIL.INI")));
    EXPECT_FALSE(drive.exists("PUBLIC/ZVCCMAIL.TMP"));
}

}  // namespace
}  // namespace zv::common
