// The settings' readers: each value rule on a table of texts (numbers that
// would wrap in an int, text after the digits, no digits), the switches and
// the two programs' defaults read through a settings file.
#include "common/settings_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/settings_file.h"
#include "tests/common/temp_drive.h"

namespace zv::common {
namespace {

// Feeds raw texts to the value parsers first, then tests the readers that fetch values from a
// settings file. The fixture gives each file-based test its own drive F: and points the settings
// directory at PUBLIC there before any read. Tests then alternate writing the file and reading it
// with no reset between, so the readers must see the text last written and not a value kept from
// an earlier call.
TEST(SettingsRegistry, NumbersAreReadFromTheirLeadingDigitsAndKeptInRange) {
    struct Case {
        int (*parse)(const std::string&);
        std::string text;
        int expected;
    };
    // Out-of-range numbers move to the nearest limit, so 69 gives 70 and 75 gives 71, but a
    // negative hour gives 23, not 0. The range check has to come before any narrowing: 4294967366
    // is 2^32 + 70, and cut to 32 bits it would pass as a valid 70.
    const Case cases[] = {
        {smfVersionOf, "70", 70},
        {smfVersionOf, "71", 71},
        {smfVersionOf, "69", 70},
        {smfVersionOf, "75", 71},
        {smfVersionOf, "71 ", 71},
        {smfVersionOf, "71abc", 71},
        {smfVersionOf, "x", 70},
        {smfVersionOf, "-71", 70},
        {smfVersionOf, "2147483648", 71},  // wraps to a negative int
        {smfVersionOf, "4294967366", 71},  // wraps to 70 in an int
        {smfVersionOf, "99999999999999999999999", 71},
        {syncHourOf, "0", 0},
        {syncHourOf, "23", 23},
        {syncHourOf, "07", 7},
        {syncHourOf, "5h", 5},
        {syncHourOf, "x", 0},
        {syncHourOf, "24", 23},
        {syncHourOf, "-1", 23},
        {syncHourOf, "4294967296", 23},  // wraps to 0 in an int
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.parse(c.text), c.expected) << c.text;
    }
}

TEST(SettingsRegistry, ImportLifetimeFallsBackToFiveDaysOnlyWithoutANumber) {
    // Zero is a lifetime of its own and must not be taken for a missing number, while "-1" counts
    // as having none and gives 5.
    const std::pair<std::string, long> cases[] = {
        {"5", 5}, {"0", 0}, {"12days", 12}, {"30", 30}, {"x", 5}, {"", 5}, {"-1", 5},
    };
    for (const auto& [text, days] : cases) {
        EXPECT_EQ(importLifetimeDaysOf(text), days) << text;
    }
}

TEST(SettingsRegistry, FrequencyChoicesAreMatchedWholeAndCaseBlind) {
    // The result is a position in the choice list, -1 when nothing matches. "Sun" and "Days" guard
    // against prefix matches in either direction.
    const std::pair<std::string, int> cases[] = {
        {"Sunday", 0}, {"saturday", 6}, {"DAY", 7}, {"Never", 8},
        {"Sun", -1},   {"Days", -1},    {"", -1},
    };
    for (const auto& [text, index] : cases) {
        EXPECT_EQ(frequencyChoiceIndex(text), index) << text;
    }
}

class SettingsReadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(drive.host("PUBLIC"));
        setSettingsDirectory("F:\\PUBLIC\\");
    }
    // Replaces the whole file. Empty bytes still leave a file in place, so those cases cover a
    // missing key, not a missing file.
    void writeIni(const std::string& bytes) {
        drive.write(std::string("PUBLIC/") + kSettingsFileName, bytes);
    }

    zv::testing::TempDrive drive;
};

TEST_F(SettingsReadTest, SwitchesAreReadByTheirFirstCharacter) {
    struct Case {
        std::string file;
        std::function<bool()> read;
        bool expected;
    };
    // Wrapped because readRequested takes the setting's key, while the table's readers take no
    // argument.
    const auto requested = [] { return readRequested(setting::kSmf71ForceUpdate); };
    // The switches differ in default and in what turns them: sorting needs a capital Y, the
    // interim sync also takes a small one, directory sync stays on unless told no, and the forced
    // update is on even with the value N.
    const Case cases[] = {
        {"", readSortByLastName, false},
        {"cc:Mail-Sort-by-last-name=Yes\r\n", readSortByLastName, true},
        {"cc:Mail-Sort-by-last-name=y\r\n", readSortByLastName, false},
        {"", readInterimSyncForced, false},
        {"Force-Interim-Dir-Sync=y\r\n", readInterimSyncForced, true},
        {"Force-Interim-Dir-Sync=N\r\n", readInterimSyncForced, false},
        {"", readCcMailDirSyncActive, true},
        {"cc:Mail-Dir-Sync-Active=x\r\n", readCcMailDirSyncActive, true},
        {"cc:Mail-Dir-Sync-Active=no\r\n", readCcMailDirSyncActive, false},
        {"", requested, false},
        {"SMF71-Force-Directory-Update=N\r\n", requested, true},
    };
    for (const Case& c : cases) {
        writeIni(c.file);
        EXPECT_EQ(c.read(), c.expected) << c.file;
    }
}

TEST_F(SettingsReadTest, EachProgramReadsAnAbsentValueAsItsOwnDefault) {
    // The doubled equals sign must not reach the version parser, which gives 70 for text without
    // leading digits. The gateway name has a key but no value, and is expected to read as absent.
    writeIni("SMF-version==71\r\ncc:Mail-Gateway-Name=\r\n");
    EXPECT_EQ(readSmfVersion(), 71);
    EXPECT_EQ(readForGateway(setting::kGatewayName), "");
    EXPECT_EQ(readForConfig(setting::kGatewayName), "MHS");
    EXPECT_EQ(readForGateway(setting::kCcMailDirSyncFrequency), "Sunday");
    EXPECT_EQ(readForConfig(setting::kCcMailDirSyncFrequency), "");
    EXPECT_EQ(readOr(setting::kSmf71LongName, "CCMAIL"), "CCMAIL");
    // An absent end hour gives 23, although syncHourOf gives 0 for a text without digits.
    EXPECT_EQ(readSyncHour(setting::kDirSyncEnd), 23);
    EXPECT_EQ(readImportLifetimeDays(), 5);
    writeIni("");
    EXPECT_EQ(readSmfVersion(), 70);
}

}  // namespace
}  // namespace zv::common
