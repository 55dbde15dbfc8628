// Drive table from ZV_DRIVES, current drive and directories, and the mapping
// of DOS paths onto host paths.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_file.h"
#include "tests/platform/platform_test_site.h"

using namespace zv::platform;

namespace {

std::string hostCwd() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

}  // namespace

using DrivesTest = PlatformSite;

TEST_F(DrivesTest, TableComesFromTheVariableAndTheHostDirectory) {
    makeDirectory("po/sub");
    mapDrives("c=/, f=" + root + "/,K=" + root + "/po,x=relative,A=/tmp");
    ASSERT_EQ(::chdir((root + "/po/sub").c_str()), 0);
    resetDrivesForTesting();

    EXPECT_EQ(currentDrive(), 11);
    EXPECT_EQ(currentDirectory(11), "K:\\sub");
    EXPECT_EQ(currentDirectory(6), "F:\\");
    EXPECT_EQ(currentDirectory(4), std::nullopt);
    EXPECT_EQ(driveKind(1), DriveKind::Removable);
    EXPECT_EQ(driveKind(2), DriveKind::Removable);
    EXPECT_EQ(driveKind(3), DriveKind::Local);
    EXPECT_EQ(driveKind(4), DriveKind::Invalid);
    EXPECT_EQ(driveKind(6), DriveKind::Local);
    EXPECT_EQ(driveKind(24), DriveKind::Invalid);  // not an absolute directory
    EXPECT_EQ(drivesEnvironment(), "C=/,F=" + root + ",K=" + root + "/po");
}

TEST_F(DrivesTest, CIsTheHostRootUnlessMapped) {
    mapDrives("");
    resetDrivesForTesting();
    EXPECT_EQ(currentDrive(), 3);
    EXPECT_EQ(hostPath("C:\\etc"), "/etc");
    std::string dosRoot = "C:" + root;
    for (char& c : dosRoot) {
        c = c == '/' ? '\\' : c;
    }
    EXPECT_EQ(drivePathOfHostPath(root + "/MAIL"), dosRoot + "\\MAIL");
    EXPECT_EQ(currentDirectory(3), dosRoot);

    mapDrives("C=" + root);
    resetDrivesForTesting();
    EXPECT_EQ(hostPath("C:\\X"), root + "/X");
    EXPECT_EQ(drivePathOfHostPath("/etc"), std::nullopt);
    EXPECT_EQ(drivePathOfHostPath(root + "/A/B"), "C:\\A\\B");
}

TEST_F(DrivesTest, DosPathsResolveOntoHostPaths) {
    makeDirectory("MHS/Mail/gates");
    makeFile("Data");
    makeFile("data");
    ASSERT_TRUE(changeDirectory("F:\\MHS"));

    struct Case {
        std::string dos;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"F:\\mhs\\mail\\GATES", root + "/MHS/Mail/gates"},
        {"f:/MHS/MAIL/new.txt", root + "/MHS/Mail/new.txt"},  // unmatched kept as written
        {"F:\\NEW\\mail", root + "/NEW/mail"},
        {"F:\\..\\..\\mhs", root + "/MHS"},  // ".." stops at the root
        {"F:\\MHS\\..\\..\\..\\x", root + "/x"},
        {"F:\\MHS\\.\\Mail\\", root + "/MHS/Mail"},
        {"\\mhs", root + "/MHS"},                   // root of the current drive
        {"mail\\gates", root + "/MHS/Mail/gates"},  // the drive's current directory
        {"F:mail", root + "/MHS/Mail"},
        {"..\\..", root},
        {"", root + "/MHS"},
        {"DATA", root + "/MHS/DATA"},
        {"\\DATA", root + "/Data"},  // first case-insensitive match in byte order
        {"\\data", root + "/data"},  // exact match first
        {"F:\\MHS\\NUL", "/dev/null"},
        {"F:\\MHS.\\MAIL.", root + "/MHS/Mail"},   // DOS drops trailing dots
        {root + "/mhs/MAIL", root + "/MHS/Mail"},  // a host path, on F:
        {"Q:\\x", std::nullopt},
        {"A:\\x", std::nullopt},
        {"\\\\NOSERVER\\SYS\\x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostPath(c.dos), c.host) << c.dos;
    }
}

TEST_F(DrivesTest, HostPathsAreWrittenOnTheDriveThatHoldsThemLongestMatchFirst) {
    makeDirectory("po");
    mapDrives("F=" + root + ",K=" + root + "/po");
    resetDrivesForTesting();
    EXPECT_EQ(drivePathOfHostPath(root + "/po/CCDATA"), "K:\\CCDATA");
    EXPECT_EQ(drivePathOfHostPath(root + "/pox"), "F:\\pox");
    EXPECT_EQ(drivePathOfHostPath(root), "F:\\");
    EXPECT_EQ(drivePathOfHostPath(root + "/a/../po/./x/"), "K:\\x");
    EXPECT_EQ(drivePathOfHostPath("/usr/lib"), "C:\\usr\\lib");
    EXPECT_EQ(drivePathOfHostPath("relative"), std::nullopt);
}

TEST_F(DrivesTest, EachDriveKeepsItsCurrentDirectoryAndTheHostFollowsTheCurrentOne) {
    makeDirectory("MHS/MAIL");
    ASSERT_TRUE(changeDirectory("mhs\\mail"));
    EXPECT_EQ(currentDirectory(6), "F:\\MHS\\MAIL");
    EXPECT_EQ(hostCwd(), root + "/MHS/MAIL");

    ASSERT_TRUE(changeDirectory("C:\\tmp"));  // another drive: the host stays
    EXPECT_EQ(currentDrive(), 6);
    EXPECT_EQ(currentDirectory(3), "C:\\tmp");
    EXPECT_EQ(hostCwd(), root + "/MHS/MAIL");
    EXPECT_EQ(hostPath("C:x"), "/tmp/x");

    EXPECT_FALSE(changeDirectory("F:\\MISSING"));
    EXPECT_FALSE(changeDirectory("Q:\\"));
    EXPECT_EQ(currentDirectory(6), "F:\\MHS\\MAIL");

    ASSERT_TRUE(setCurrentDrive(3));
    EXPECT_EQ(hostCwd(), "/tmp");
    EXPECT_FALSE(setCurrentDrive(4));
    EXPECT_FALSE(setCurrentDrive(1));
    ASSERT_TRUE(setCurrentDrive(6));
    EXPECT_EQ(hostCwd(), root + "/MHS/MAIL");
    ASSERT_TRUE(changeDirectory(".."));
    EXPECT_EQ(currentDirectory(6), "F:\\MHS");
    ASSERT_TRUE(changeDirectory("\\"));
    EXPECT_EQ(currentDirectory(6), "F:\\");
    EXPECT_EQ(hostCwd(), root);
}

TEST_F(DrivesTest, TrueNameIsUpperCaseDriveForm) {
    makeDirectory("Mhs");
    EXPECT_EQ(canonicalPath("f:\\mhs\\new"), "F:\\MHS\\NEW");
    EXPECT_EQ(canonicalPath("mhs"), "F:\\MHS");
    EXPECT_EQ(canonicalPath("F:\\"), "F:\\");
    EXPECT_EQ(canonicalPath("Q:\\"), std::nullopt);
}

TEST_F(DrivesTest, RedirectedDrivesJoinTheTable) {
    makeDirectory("server/VOL1/CCDATA");
    EXPECT_TRUE(addRedirectedDrive(11, root + "/server/VOL1", "\\\\SERVER2\\VOL1"));
    EXPECT_FALSE(addRedirectedDrive(11, root, "\\\\X\\Y"));  // taken
    EXPECT_FALSE(addRedirectedDrive(6, root, "\\\\X\\Y"));
    EXPECT_FALSE(addRedirectedDrive(2, root, "\\\\X\\Y"));
    EXPECT_EQ(driveKind(11), DriveKind::Remote);
    EXPECT_EQ(hostPath("K:\\ccdata"), root + "/server/VOL1/CCDATA");
    EXPECT_EQ(canonicalPath("k:\\ccdata"), "\\\\SERVER2\\VOL1\\CCDATA");
    EXPECT_EQ(drivesEnvironment(), "C=/,F=" + root + ",K=" + root + "/server/VOL1");
    EXPECT_FALSE(removeRedirectedDrive(6));
    EXPECT_TRUE(removeRedirectedDrive(11));
    EXPECT_EQ(driveKind(11), DriveKind::Invalid);
    EXPECT_EQ(hostPath("K:\\ccdata"), std::nullopt);
}

// The names found for a path's directories are remembered; what other
// programs change in those directories is still seen.
TEST_F(DrivesTest, RemembersDirectoriesYetSeesWhatOtherProgramsChange) {
    makeFile("Mail/Gates/old.txt");
    const std::string gates = root + "/Mail/Gates";
    ASSERT_EQ(hostPath("F:\\MAIL\\GATES\\OLD.TXT"), gates + "/old.txt");

    // A file another program creates or renames below a remembered directory.
    makeFile("Mail/Gates/New.Txt");
    std::filesystem::rename(gates + "/old.txt", gates + "/OLD.TXT");
    EXPECT_EQ(hostPath("F:\\MAIL\\GATES\\NEW.TXT"), gates + "/New.Txt");
    EXPECT_EQ(hostPath("F:\\MAIL\\GATES\\old.txt"), gates + "/OLD.TXT");
    EXPECT_EQ(hostPath("F:\\MAIL\\GATES\\NONE.TXT"), gates + "/NONE.TXT");

    // A remembered directory another program renames to another case: the
    // path is found again under the new name, files and misses alike.
    std::filesystem::rename(gates, root + "/Mail/GATES");
    EXPECT_EQ(hostPath("F:\\MAIL\\GATES\\NEW.TXT"), root + "/Mail/GATES/New.Txt");
    std::filesystem::rename(root + "/Mail/GATES", root + "/Mail/gates");
    EXPECT_EQ(hostPath("F:\\MAIL\\GATES\\NONE.TXT"), root + "/Mail/gates/NONE.TXT");
    EXPECT_EQ(canonicalPath("F:\\mail\\gates\\new.txt"), "F:\\MAIL\\GATES\\NEW.TXT");
    EXPECT_TRUE(changeDirectory("F:\\MAIL\\GATES"));
    EXPECT_EQ(currentDirectory(6), "F:\\Mail\\gates");
}

// A name not there under its own spelling is matched against the directory
// as it was last read only while the directory is unchanged: what another
// program makes, renames or removes afterwards is seen by the next look.
TEST_F(DrivesTest, ANameLookedForAgainSeesWhatOtherProgramsChangedSince) {
    makeFile("Box/Keep.dat");
    const std::string box = root + "/Box";
    // Past the clock tick of the last change, so the listing is remembered.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    struct Step {
        const char* what;
        std::vector<std::string> make;
        std::vector<std::string> remove;
        std::string found;  // host name for F:\BOX\MAIL.UND
    } steps[] = {
        {"nothing there", {}, {}, "MAIL.UND"},
        {"looked for again", {}, {}, "MAIL.UND"},
        {"made in another case", {"mail.und"}, {}, "mail.und"},
        {"a second spelling: the first in byte order", {"Mail.Und"}, {}, "Mail.Und"},
        {"removed again", {}, {"Mail.Und", "mail.und"}, "MAIL.UND"},
    };
    for (const Step& step : steps) {
        for (const std::string& name : step.make) {
            makeFile("Box/" + name);
        }
        for (const std::string& name : step.remove) {
            std::filesystem::remove(box + "/" + name);
        }
        EXPECT_EQ(hostPath("F:\\BOX\\MAIL.UND"), box + "/" + step.found) << step.what;
        EXPECT_EQ(hostPath("F:\\BOX\\keep.DAT"), box + "/Keep.dat") << step.what;
    }
}

// A directory this process renames: the old path names what is made under
// the old name afterwards, in whatever case.
TEST_F(DrivesTest, PathsFollowTheDirectoriesThisProcessRenames) {
    makeFile("Queue/Work/a.txt");
    ASSERT_EQ(hostPath("F:\\QUEUE\\WORK\\A.TXT"), root + "/Queue/Work/a.txt");
    ASSERT_TRUE(renameFile("F:\\QUEUE", "F:\\OLDQUEUE"));
    EXPECT_EQ(hostPath("F:\\OLDQUEUE\\WORK\\A.TXT"), root + "/OLDQUEUE/Work/a.txt");
    makeFile("QUEUE/WORK/a.txt");
    EXPECT_EQ(hostPath("F:\\QUEUE\\WORK\\A.TXT"), root + "/QUEUE/WORK/a.txt");
    ASSERT_TRUE(removeFile("F:\\QUEUE\\WORK\\A.TXT"));
    makeFile("QUEUE/WORK/A.TXT");
    EXPECT_EQ(hostPath("F:\\QUEUE\\WORK\\a.txt"), root + "/QUEUE/WORK/A.TXT");
}

// Names that change again and again within one clock tick, by this process
// and by others, are seen at every look: the directory's watched names
// follow each change, and a directory that moves away under its names is
// looked for again.
TEST_F(DrivesTest, EveryChangeIsSeenAtOnceEvenWithinOneClockTick) {
    const std::string box = makeDirectory("Mail/Box");
    for (int round = 0; round < 50; ++round) {
        ASSERT_EQ(hostPath("F:\\MAIL\\BOX\\CCMAIL.UND"), box + "/CCMAIL.UND") << round;
        makeFile("Mail/Box/ccmail.und");  // another program's answer
        ASSERT_EQ(hostPath("F:\\MAIL\\BOX\\CCMAIL.UND"), box + "/ccmail.und") << round;
        ASSERT_TRUE(fileExists("F:\\MAIL\\BOX\\CCMAIL.UND")) << round;
        std::filesystem::rename(box + "/ccmail.und", box + "/Ccmail.Und");
        ASSERT_EQ(hostPath("F:\\MAIL\\BOX\\ccmail.und"), box + "/Ccmail.Und") << round;
        ASSERT_TRUE(removeFile("F:\\MAIL\\BOX\\CCMAIL.UND")) << round;
        ASSERT_FALSE(fileExists("F:\\MAIL\\BOX\\CCMAIL.UND")) << round;
    }

    // The directory above moves away and another takes its name.
    makeFile("Mail/Box/input.dat");
    ASSERT_EQ(hostPath("F:\\MAIL\\BOX\\INPUT.DAT"), box + "/input.dat");
    std::filesystem::rename(root + "/Mail", root + "/Old");
    makeDirectory("Mail/Box");
    EXPECT_EQ(hostPath("F:\\MAIL\\BOX\\INPUT.DAT"), box + "/INPUT.DAT");
    EXPECT_FALSE(fileExists("F:\\MAIL\\BOX\\INPUT.DAT"));
    makeFile("Mail/Box/Input.Dat");
    EXPECT_EQ(hostPath("F:\\MAIL\\BOX\\INPUT.DAT"), box + "/Input.Dat");
    // A directory further up moves away, or a symbolic link on the way is
    // pointed elsewhere: the names of the directory now at the path count.
    const std::string deep = makeDirectory("Top/Mid/Box");
    makeDirectory("Other/Box");
    makeFile("Other/Box/input.dat");
    std::filesystem::create_directory_symlink(root + "/Top/Mid", root + "/Link");
    ASSERT_EQ(hostPath("F:\\TOP\\MID\\BOX\\INPUT.DAT"), deep + "/INPUT.DAT");
    ASSERT_EQ(hostPath("F:\\LINK\\BOX\\INPUT.DAT"), root + "/Link/Box/INPUT.DAT");
    std::filesystem::rename(root + "/Top", root + "/Gone");
    makeDirectory("Top/Mid/Box");
    makeFile("Top/Mid/Box/Input.dat");
    EXPECT_EQ(hostPath("F:\\TOP\\MID\\BOX\\INPUT.DAT"), deep + "/Input.dat");
    std::filesystem::remove(root + "/Link");
    std::filesystem::create_directory_symlink(root + "/Other", root + "/Link");
    EXPECT_EQ(hostPath("F:\\LINK\\BOX\\INPUT.DAT"), root + "/Link/Box/input.dat");

    // And the directory itself goes.
    std::filesystem::remove_all(root + "/Mail");
    int error = 0;
    EXPECT_FALSE(
        openFile("F:\\MAIL\\BOX\\INPUT.DAT", Access::Read, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosPathNotFound);
}

// A child forked without exec (a death test, say) shares the watch queue:
// what it makes and looks for is still seen by its parent afterwards.
TEST_F(DrivesTest, AForkedChildLeavesTheWatchedNamesToItsParent) {
    const std::string box = makeDirectory("Mail/Fork");
    ASSERT_FALSE(fileExists("F:\\MAIL\\FORK\\CHILD.DAT"));  // a watched miss
    const pid_t child = ::fork();
    if (child == 0) {
        DosFile made = createFile("F:\\MAIL\\FORK\\CHILD.DAT");
        const bool seen = made.close() && fileExists("F:\\MAIL\\FORK\\CHILD.DAT") &&
                          !fileExists("F:\\MAIL\\FORK\\OTHER.DAT");
        std::_Exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fileExists("F:\\MAIL\\FORK\\child.dat"));
    EXPECT_EQ(hostPath("F:\\MAIL\\FORK\\child.dat"), box + "/CHILD.DAT");
}
