// DOS file services: sharing against other processes, unique names,
// attributes, stamps, replace/rename, errors, find-first/find-next.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/platform/platform_test_site.h"

using namespace zv::platform;

using DosFileTest = PlatformSite;

namespace {

// A child process that holds a lock on a host file until released: the
// whole file with flock(LOCK_EX), or an fcntl record lock on a byte range.
class ForeignLock {
  public:
    // Returns only once the child has reported its lock, so the caller can test for conflicts at
    // once. A negative regionStart selects the whole-file lock. A separate process is needed
    // because fcntl record locks belong to the process: a second lock taken by the test itself
    // would never conflict.
    explicit ForeignLock(const std::string& host, off_t regionStart = -1, off_t regionLength = 0) {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(release[1]);
            ::close(ready[0]);
            int fd = ::open(host.c_str(), O_RDWR);
            bool locked = false;
            if (fd >= 0 && regionStart < 0) {
                locked = ::flock(fd, LOCK_EX) == 0;
            } else if (fd >= 0) {
                struct flock region {};
                region.l_type = F_WRLCK;
                region.l_whence = SEEK_SET;
                region.l_start = regionStart;
                region.l_len = regionLength;
                // F_SETLK fails at once on a conflict, so the child reports 'n' and the
                // constructor's check fails, rather than both processes waiting.
                locked = ::fcntl(fd, F_SETLK, &region) == 0;
            }
            char byte = locked ? 'y' : 'n';
            [[maybe_unused]] ssize_t put = ::write(ready[1], &byte, 1);
            // Nothing is ever written to this pipe. The read ends when the parent closes its end,
            // which works only because the child closed its own copy of release[1] above. Exiting
            // then drops the lock.
            [[maybe_unused]] ssize_t got = ::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y');
        ::close(ready[0]);
    }
    // Closing the pipe lets the child exit, and waitpid() makes sure it is gone, so the lock is
    // free when this returns. Clearing child_ turns a second call into a no-op, as when the
    // destructor runs after an explicit release. A failed fork leaves -1 and is skipped too.
    void release() {
        if (child_ > 0) {
            ::close(releaseFd_);
            int status = 0;
            ::waitpid(child_, &status, 0);
            child_ = 0;
        }
    }
    ~ForeignLock() { release(); }

  private:
    pid_t child_ = 0;
    int releaseFd_ = -1;
};

}  // namespace

TEST_F(DosFileTest, ExclusiveOpenFailsWhileAnotherProcessHoldsALock) {
    std::string host = makeFile("OUT/MSG1", "text");
    ForeignLock lock(host);
    int error = 0;
    DosFile exclusive = openFile("F:\\OUT\\MSG1", Access::ReadWrite, Sharing::Exclusive, &error);
    EXPECT_FALSE(exclusive.isOpen());
    EXPECT_EQ(error, kDosSharingViolation);
    // A reader that denies nothing gets along with the foreign lock; only the exclusive open is
    // refused. The lower-case path must reach the same host file.
    DosFile shared = openFile("F:\\out\\msg1", Access::Read, Sharing::DenyNone, &error);
    EXPECT_TRUE(shared.isOpen());
    // A create over a held file neither succeeds nor truncates it.
    EXPECT_FALSE(
        createFile("F:\\OUT\\MSG1", Sharing::Exclusive, Visibility::Normal, &error).isOpen());
    // Truncation has to wait until the sharing check has passed; opening the host file with
    // O_TRUNC would already have emptied it.
    EXPECT_EQ(readHost("OUT/MSG1"), "text");

    lock.release();
    exclusive = openFile("F:\\OUT\\MSG1", Access::ReadWrite, Sharing::Exclusive, &error);
    EXPECT_TRUE(exclusive.isOpen());
    EXPECT_EQ(error, kDosOk);
    // Programs started with exec must not inherit the descriptor, or they would keep the file
    // open.
    EXPECT_NE(::fcntl(exclusive.descriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(DosFileTest, RegionLocksConflictOnlyWhereAnotherProcessHoldsThem) {
    std::string host = makeFile("STORE.ZVI", std::string(1000, 'x'));
    // The child holds bytes 100 to 149.
    ForeignLock lock(host, 100, 50);
    DosFile file = openFile("STORE.ZVI", Access::ReadWrite);
    ASSERT_TRUE(file.isOpen());
    // Bytes 120 to 129 lie inside the held range.
    EXPECT_FALSE(file.lockRegion(120, 10));
    // Bytes 0 to 100 overlap it by just one byte, the last.
    EXPECT_FALSE(file.lockRegion(0, 101));
    // Byte 150 is the first one after the held range, so adjoining regions do not conflict.
    EXPECT_TRUE(file.lockRegion(150, 10));
    EXPECT_TRUE(file.unlockRegion(150, 10));
    lock.release();
    EXPECT_TRUE(file.lockRegion(100, 50));
}

TEST_F(DosFileTest, UniqueNamesAreEightHexDigitsGrowingAndSkipTakenNames) {
    makeDirectory("IN");
    std::string first;
    std::string second;
    std::string third;
    ASSERT_TRUE(createUniqueFile("F:\\IN\\", &first).isOpen());
    // The directory is accepted with or without a trailing backslash.
    ASSERT_TRUE(createUniqueFile("F:\\IN", &second).isOpen());
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // With equal length and upper-case digits, comparing the strings gives the same order as
    // comparing the numbers.
    EXPECT_LT(first, second);
    char taken[9];
    // Occupies the number right after the second name, the likeliest next choice: after 0000000F
    // this is 00000010. The buffer holds eight digits and the terminating zero.
    std::snprintf(taken, sizeof taken, "%08lX", std::stoul(second, nullptr, 16) + 1);
    makeFile(std::string("IN/") + taken, "occupied");
    ASSERT_TRUE(createUniqueFile("F:\\IN", &third).isOpen());
    EXPECT_GT(third, std::string(taken));
    EXPECT_EQ(readHost(std::string("IN/") + taken), "occupied");
    // A work name is never one whose final name (without the extension) is
    // taken, whether the directory's names are known yet or not.
    for (int round = 0; round < 2; ++round) {
        std::string work;
        std::snprintf(taken, sizeof taken, "%08lX", std::stoul(third, nullptr, 16) + 1);
        makeFile(std::string("IN/") + taken, "occupied");
        // The file made is the stem plus ".$$$", which does not itself clash with the occupied
        // name; the stem has to be checked separately, so that a later rename to the final name
        // finds it free.
        ASSERT_TRUE(createUniqueFile("F:\\IN", &work, Sharing::DenyNone, nullptr, ".$$$").isOpen());
        EXPECT_EQ(work.substr(8), ".$$$");
        EXPECT_GT(work.substr(0, 8), std::string(taken));
        EXPECT_FALSE(fileExists("F:\\IN\\NOSUCH.TXT"));  // the names read from here on
        // The next round occupies the number after this stem, so the second pass meets a fresh
        // clash.
        third = work.substr(0, 8);
    }

    int error = 0;
    EXPECT_FALSE(createUniqueFile("F:\\MISSING", &third, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosPathNotFound);
    makeFile("PLAIN", "a file, no directory");
    EXPECT_FALSE(createUniqueFile("F:\\PLAIN", &third, Sharing::DenyNone, &error).isOpen());
    // A plain file in place of the directory gives the same code as a missing directory.
    EXPECT_EQ(error, kDosPathNotFound);
}

TEST_F(DosFileTest, ReadOnlyIsAModeWithoutWriteBits) {
    makeFile("MAIL.FLG");
    ASSERT_TRUE(setReadOnly("MAIL.FLG", true));
    EXPECT_TRUE(isReadOnly("mail.flg"));
    struct stat info {};
    ASSERT_EQ(::stat((root + "/MAIL.FLG").c_str(), &info), 0);
    // 0222 covers the write bits of owner, group and others; all three must be off.
    EXPECT_EQ(info.st_mode & 0222, 0u);
    int error = 0;
    EXPECT_FALSE(openFile("MAIL.FLG", Access::Write, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosAccessDenied);
    // Creating over an existing read-only file is refused as well, not just opening it for
    // writing.
    EXPECT_FALSE(createFile("MAIL.FLG", Sharing::DenyNone, Visibility::Normal, &error).isOpen());
    EXPECT_TRUE(openFile("MAIL.FLG", Access::Read).isOpen());
    FileSearch search;
    ASSERT_TRUE(search.first("*.FLG"));
    EXPECT_TRUE(search.entry().readOnly);

    ASSERT_TRUE(setReadOnly("MAIL.FLG", false));
    EXPECT_FALSE(isReadOnly("MAIL.FLG"));
    EXPECT_TRUE(openFile("MAIL.FLG", Access::Write).isOpen());
}

TEST_F(DosFileTest, ErrorsAreDosCodes) {
    makeFile("EXISTS", "x");
    int error = 0;
    // The directory exists and only the last name is missing, which gives "file not found"; the
    // next case lacks the directory itself and gives "path not found".
    EXPECT_FALSE(openFile("F:\\NOFILE", Access::Read, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosFileNotFound);
    EXPECT_FALSE(openFile("F:\\NODIR\\FILE", Access::Read, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosPathNotFound);
    // The lower-case name must clash with EXISTS, although a case-sensitive host would allow both
    // files side by side.
    EXPECT_FALSE(createNewFile("exists", Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosFileExists);
    EXPECT_FALSE(openFile("Q:\\FILE", Access::Read, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosInvalidDrive);
    EXPECT_FALSE(
        openFile("\\\\NOSERVER\\SYS\\FILE", Access::Read, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosPathNotFound);
    const DosResult removed = removeFile("F:\\NOFILE");
    EXPECT_FALSE(removed);
    EXPECT_EQ(removed.error(), kDosFileNotFound);
    // A name longer than the host takes is no file that is not there.
    EXPECT_FALSE(
        openFile("F:\\" + std::string(300, 'N'), Access::Read, Sharing::DenyNone, &error).isOpen());
    EXPECT_EQ(error, kDosPathNotFound);
}

// A name found missing is looked for again at every open: one another
// program makes afterwards, in any case, opens, even while the directory's
// names are remembered from before.
TEST_F(DosFileTest, AMissingNameIsSeenOnceAnotherProgramMakesIt) {
    makeFile("Box/Keep.dat", "k");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // past the tick of the change
    int error = 0;
    for (int look = 0; look < 2; ++look) {
        EXPECT_FALSE(
            openFile("F:\\BOX\\MAIL.UND", Access::Read, Sharing::DenyNone, &error).isOpen());
        EXPECT_EQ(error, kDosFileNotFound);
        EXPECT_FALSE(fileExists("F:\\BOX\\MAIL.UND"));
    }
    makeFile("Box/mail.und", "answer");
    DosFile file = openFile("F:\\BOX\\MAIL.UND", Access::Read, Sharing::DenyNone, &error);
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(fileExists("F:\\BOX\\MAIL.UND"));
    // The length of "answer", so the open and the lookup reached the new file.
    EXPECT_EQ(fileLength("F:\\BOX\\MAIL.UND"), 6);
}

TEST_F(DosFileTest, WritesReadsAndPrivateFiles) {
    DosFile file = createFile("F:\\ZVCCMAIL.INI", Sharing::DenyNone, Visibility::Private);
    ASSERT_TRUE(file.isOpen());
    ASSERT_TRUE(file.write("key=value\r\n"));
    EXPECT_EQ(file.length(), 11);
    ASSERT_TRUE(file.seek(4));
    char buffer[32] = {};
    // The text is 11 bytes long; starting after "key=" leaves 7, fewer than the buffer takes. A
    // short read is no error, and the next one returns 0 at the end of the file.
    EXPECT_EQ(file.read(buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer), "value\r\n");
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(file.flush());
    EXPECT_TRUE(file.close());
    struct stat info {};
    ASSERT_EQ(::stat((root + "/ZVCCMAIL.INI").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(fileLength("zvccmail.ini"), 11);

    std::string older = makeFile("NETWORK.OLD");
    ASSERT_EQ(::chmod(older.c_str(), 0644), 0);
    // Private must also tighten a file that already exists: the mode given to open() counts only
    // for new files, so 0644 would otherwise remain.
    ASSERT_TRUE(createFile("NETWORK.OLD", Sharing::DenyNone, Visibility::Private).isOpen());
    ASSERT_EQ(::stat(older.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DosFileTest, ReplaceRenameAndLink) {
    makeFile("TABLE", "old");
    makeFile("TABLE.TMP", "new");
    // Unlike renameFile() below, this takes the place of an existing target, and the source name
    // is gone afterwards.
    ASSERT_TRUE(replaceFile("TABLE.TMP", "TABLE"));
    EXPECT_EQ(readHost("TABLE"), "new");
    EXPECT_FALSE(fileExists("TABLE.TMP"));

    makeFile("OTHER", "other");
    // DOS: the target must not exist.
    EXPECT_EQ(renameFile("OTHER", "table").error(), kDosFileExists);
    EXPECT_TRUE(renameFile("OTHER", "F:\\MOVED.DIR"));
    EXPECT_EQ(readHost("MOVED.DIR"), "other");
    EXPECT_TRUE(linkFile("MOVED.DIR", "SECOND"));
    EXPECT_EQ(readHost("SECOND"), "other");
    // A link follows the rename rule: an existing target is refused and stays as it is.
    EXPECT_EQ(linkFile("MOVED.DIR", "TABLE").error(), kDosFileExists);
}

// The NUL device is written to and read from like a file, but it is never
// changed: a message naming a parcel "NUL.TXT" must not touch /dev/null.
// Only the stamp is tried here, the one change that would be harmless if the
// guard were missing.
TEST_F(DosFileTest, TheNulDeviceIsNeverChanged) {
    // The device name counts even with an extension, so NUL.TXT makes no file in the directory.
    DosFile device = openFile("NUL.TXT", Access::Write);
    ASSERT_TRUE(device.isOpen());
    EXPECT_TRUE(device.write("discarded"));
    EXPECT_FALSE(setFileStamp("F:\\nul", FileStamp{1700000000, 0}));
    EXPECT_FALSE(setFileDateTime("NUL.TXT", DateTime{1994, 6, 30, 13, 45, 10, 4}));
    EXPECT_NE(fileStamp("NUL")->seconds, 1700000000);
}

TEST_F(DosFileTest, StampsKeepFullPrecisionAndDateTimeIsLocalTime) {
    makeFile("A");
    makeFile("B");
    FileStamp stamp{1700000000, 123456789};
    ASSERT_TRUE(setFileStamp("A", stamp));
    EXPECT_EQ(fileStamp("A"), stamp);
    ASSERT_TRUE(setFileStamp("B", FileStamp{1700000000, 123456790}));
    // The seconds are equal and the fractions differ by one, so storing or comparing at a coarser
    // precision would make the two stamps equal.
    EXPECT_LT(*fileStamp("A"), *fileStamp("B"));

    DateTime when;
    when.year = 1994;
    when.month = 6;
    when.day = 30;
    when.hour = 13;
    when.minute = 45;
    when.second = 10;
    // Replaces the stamp set on A above; the fields must come back as they were given.
    ASSERT_TRUE(setFileDateTime("A", when));
    std::optional<DateTime> back = fileDateTime("A");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year, 1994);
    EXPECT_EQ(back->month, 6);
    EXPECT_EQ(back->day, 30);
    EXPECT_EQ(back->hour, 13);
    EXPECT_EQ(back->minute, 45);
    EXPECT_EQ(back->second, 10);
}

TEST_F(DosFileTest, PermissionsCopyAndExecutableBits) {
    std::string tool = makeFile("TOOL.EXE");
    makeFile("COPY.EXE");
    ASSERT_EQ(::chmod(tool.c_str(), 0750), 0);
    EXPECT_TRUE(isExecutable("tool.exe"));
    // The extension alone does not make a file executable; the host's mode bits decide, and
    // makeFile() sets none for execution.
    EXPECT_FALSE(isExecutable("COPY.EXE"));
    ASSERT_TRUE(copyPermissions("TOOL.EXE", "COPY.EXE"));
    EXPECT_TRUE(isExecutable("COPY.EXE"));
}

TEST(DosPattern, FollowsDosWildcardRules) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A pattern is split at its dot. "*." wants an empty extension, so it takes 0000ABCD but not
    // MSG.DIR, and "A*" without a dot refuses ABC.TXT for the same reason. A bare "*" and "*.*"
    // are the exceptions that take names with and without extension. A "?" stands for exactly one
    // character here: A?C takes ABC but neither AC nor ABBC.
    const Case cases[] = {
        {"0000ABCD", "*.", true},
        {"MSG.DIR", "*.", false},
        {"MSG.DIR", "*.DIR", true},
        {"msg.dir", "*.DIR", true},
        {"MSG.DIRX", "*.DIR", false},
        {"MSG", "*.DIR", false},
        {"ANY.TXT", "*", true},
        {"ANY", "*.*", true},
        {"ANY.TXT", "*.*", true},
        {"A.TA2", "*.TA2", true},
        {"ABC", "A?C", true},
        {"AC", "A?C", false},
        {"ABBC", "A?C", false},
        {"zvccmail.log", "ZVCCMAIL.LOG", true},
        {"ZVCCMAIL.LOG", "ZVCCMAIL.BAK", false},
        {"ABC.TXT", "A*", false},
        {"ABC", "A*", true},
        {"HOST.TAB", "H*.T?B", true},
        {"CCMAIL.UND", "CCMAIL.*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesDosPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

TEST_F(DosFileTest, FindListsASnapshotInCaseInsensitiveOrder) {
    for (const char* name : {"b", "C", "A", "c.txt", "_X"}) {
        // Each file contains its own name, which gives the sizes checked at the end.
        makeFile(std::string("Q/") + name, name);
    }
    makeDirectory("Q/DIR");
    std::vector<std::string> names;
    FileSearch search;
    for (bool found = search.first("F:\\Q\\*.*"); found; found = search.next()) {
        names.push_back(search.entry().name);
    }
    // "_" sorts after "Z" but before "a" in ASCII, so its last place shows that names are compared
    // in upper case. DIR is left out because directories were not asked for.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "C", "c.txt", "_X"}));

    names.clear();
    // The second argument adds directories to the results.
    for (bool found = search.first("q/*.", true); found; found = search.next()) {
        names.push_back(search.entry().name);
        if (search.entry().name == "A") {
            std::filesystem::remove(root + "/Q/b");  // removed meanwhile: skipped
        }
    }
    // b was in the snapshot but is passed over because it was gone when its turn came; c.txt is
    // missing because "*." takes no extension.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "DIR", "_X"}));
    EXPECT_FALSE(search.first("F:\\Q\\*.NONE"));
    // A missing directory is reported like a search without matches.
    EXPECT_FALSE(search.first("F:\\MISSING\\*.*"));
    ASSERT_TRUE(search.first("F:\\Q\\C*.T?T"));
    EXPECT_EQ(search.entry().name, "c.txt");
    // The five bytes of "c.txt", written as its content above.
    EXPECT_EQ(search.entry().size, 5);
}
