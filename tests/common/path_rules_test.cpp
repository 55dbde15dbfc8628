// normalisePath: the drive, network and NetWare forms, the trailing
// backslash, and this host's rules for host paths and paths from the root.
#include "common/path_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/drives.h"

namespace zv::common {
namespace {

// Repeated separators shrink to one, one backslash ends the result, and the case of the letters is
// kept. A host path takes the drive whose root fits it most closely: /srv/mhs/MAIL lies under both
// C=/ and F=/srv/mhs and becomes F:\MAIL\.
TEST(PathRulesTest, NormalisesEveryForm) {
    ::setenv("ZV_DRIVES", "C=/,F=/srv/mhs", 1);
    platform::resetDrivesForTesting();
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"F:\\MHS\\MAIL", "F:\\MHS\\MAIL\\"},
        {"F:\\MHS\\MAIL\\\\\\", "F:\\MHS\\MAIL\\"},
        {"f:\\mhs\\mail\\gates\\ccmail\\", "f:\\mhs\\mail\\gates\\ccmail\\"},
        {"SERVER/SYS:MHS/MAIL", "\\\\SERVER\\SYS\\MHS\\MAIL\\"},
        {"SERVER2/VOL1:CCDATA", "\\\\SERVER2\\VOL1\\CCDATA\\"},
        {"SERVER//SYS::MHS", "\\\\SERVER\\SYS\\MHS\\"},
        {"\\\\SERVER2\\VOL1\\CCDATA", "\\\\SERVER2\\VOL1\\CCDATA\\"},
        {"/srv/mhs/MAIL", "F:\\MAIL\\"},
        {"/srv/mhs", "F:\\"},
        {"F:", "F:\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalisePath(c.in), c.out) << c.in;
    }
    std::string fromRoot = normalisePath("\\MHS/MAIL");
    // The drive letter is checked apart from the rest, because a path from the root takes the
    // current drive.
    EXPECT_EQ(fromRoot.substr(1), ":\\MHS\\MAIL\\");
    EXPECT_EQ(fromRoot[0], platform::driveLetter(platform::currentDrive()));
    ::unsetenv("ZV_DRIVES");
    // Without this second reset the test's drive table would live on in later tests of the same
    // process.
    platform::resetDrivesForTesting();
}

}  // namespace
}  // namespace zv::common
