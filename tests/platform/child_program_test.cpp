// Child programs: lookup in the current directory ignoring case, argv as
// written, the drive table in ZV_DRIVES, exit codes, -1 and 255; host-style
// runs with their own arguments, directory and environment. The test
// program itself serves as a probe child: started with ZV_CHILD_PROBE set, it
// records its command line, ZV_DRIVES and directory there and exits.
#include "platform/child_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/platform/platform_test_site.h"

using namespace zv::platform;

namespace {

// Runs before main in every process of this program; acts only in a probe child.
const bool kProbeChild = [] {
    // In a normal test run the variable is unset and start-up goes on. In a probe child this must
    // act before main, or the test framework would take the child's arguments for its own and run
    // the tests again.
    const char* record = std::getenv("ZV_CHILD_PROBE");
    if (record == nullptr) {
        return false;
    }
    // The kernel lists the arguments here with a NUL after each one, so an empty argument can
    // still be told from a missing one.
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::string arguments(std::istreambuf_iterator<char>(commandLine), {});
    char cwd[PATH_MAX] = {};
    const char* drives = std::getenv("ZV_DRIVES");
    // The stream is a temporary, closed and written out at the end of this statement. That has to
    // happen before the exit below, which runs no destructors.
    std::ofstream(record, std::ios::binary) << arguments << "|" << (drives ? drives : "(unset)")
                                            << "|" << (::getcwd(cwd, sizeof cwd) ? cwd : "");
    std::_Exit(42);
}();

std::string selfExecutable() {
    // readlink adds no terminating NUL, so the string is built from the returned length; a failure
    // gives an empty path.
    char buffer[PATH_MAX] = {};
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : "";
}

}  // namespace

// Adds executable shell scripts to the platform site. The probe variable is cleared after each
// test, even one that stopped at a failed assertion, so that a later start of this program does
// not turn into a probe by accident.
class ChildProgramTest : public PlatformSite {
  protected:
    void TearDown() override {
        ::unsetenv("ZV_CHILD_PROBE");
        PlatformSite::TearDown();
    }
    // The mode parameter allows a file without execute permission, which must be refused although
    // its name is found.
    void makeScript(const std::string& name, const std::string& body, mode_t mode = 0755) {
        std::string host = makeFile(name, "#!/bin/sh\n" + body + "\n");
        ASSERT_EQ(::chmod(host.c_str(), mode), 0);
    }
};

TEST_F(ChildProgramTest, ChildGetsTheNameAsWrittenOneArgumentAndTheDriveTable) {
    (void)kProbeChild;
    // The link is in lower case and the call in capitals, so the start succeeds only if the lookup
    // ignores case.
    ASSERT_EQ(::symlink(selfExecutable().c_str(), (root + "/import.exe").c_str()), 0);
    makeDirectory("server/VOL1");
    // Drives count from A as 1, so 11 is K, and the child's drive table must list K with this host
    // directory.
    ASSERT_TRUE(addRedirectedDrive(11, root + "/server/VOL1", "\\\\SERVER2\\VOL1"));
    std::string record = root + "/probe.txt";
    ::setenv("ZV_CHILD_PROBE", record.c_str(), 1);

    // The text is passed as a single argument, blanks included; it is not split into words.
    EXPECT_EQ(runChildProgram("IMPORT.EXE", "NAME/1 PO SECRET K:\\ @INPUT.DAT"), 42);
    // The NULs are added as separate characters because one inside a literal would end the string
    // there. C and F are already in the table before this test adds K.
    std::string expected = std::string("IMPORT.EXE") + '\0' + "NAME/1 PO SECRET K:\\ @INPUT.DAT" +
                           '\0' + "|C=/,F=" + root + ",K=" + root + "/server/VOL1|" + root;
    EXPECT_EQ(readHost("probe.txt"), expected);

    EXPECT_EQ(runChildProgram("Import.Exe", ""), 42);  // an empty text is still argv[1]
    // 12 bytes are the 10 letters of the name, the NUL that ends it, and the NUL of an empty
    // second argument.
    EXPECT_EQ(readHost("probe.txt").substr(0, 12), std::string("Import.Exe") + '\0' + '\0');
    EXPECT_TRUE(removeRedirectedDrive(11));
}

TEST_F(ChildProgramTest, ExitCodesSignalsAndProgramsThatCannotStart) {
    makeScript("seven.exe", "exit 7");
    makeScript("ZERO.EXE", "echo child output; exec >&- 2>&-; sleep 0; exit 0");
    makeScript("KILLED.EXE", "kill -9 $$");
    makeScript("PLAIN.EXE", "exit 0", 0644);
    makeScript("BADINTERP.EXE", "exit 0");
    // This overwrites the script just made, so that the file is executable but its interpreter
    // does not exist. It is found, yet cannot be started.
    makeFile("BADINTERP.EXE", "#!/nonexistent/interpreter\n");
    ASSERT_EQ(::chmod((root + "/BADINTERP.EXE").c_str(), 0755), 0);
    makeDirectory("FOLDER.EXE");

    struct Case {
        const char* program;
        int result;
    };
    // Death by signal gives 255, and a program that never ran gives -1, which no exit code from 0
    // to 255 can be confused with.
    const Case cases[] = {
        {"SEVEN.EXE", 7},      {"zero.exe", 0},
        {"KILLED.EXE", 255},   {"PLAIN.EXE", -1},
        {"BADINTERP.EXE", -1}, {"FOLDER.EXE", -1},
        {"MISSING.EXE", -1},   {"sh", -1},  // never looked up on PATH
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runChildProgram(c.program, "ARGS"), c.result) << c.program;
    }
}

// The same name first gives 3 and then -1 after the directory change, so neither the starting
// directory nor an earlier hit is searched again.
TEST_F(ChildProgramTest, ProgramIsLookedUpInTheCurrentDirectoryOnly) {
    makeDirectory("PUBLIC");
    makeScript("EXPORT.EXE", "exit 3");
    EXPECT_EQ(runChildProgram("EXPORT.EXE", ""), 3);
    ASSERT_TRUE(changeDirectory("PUBLIC"));
    EXPECT_EQ(runChildProgram("EXPORT.EXE", ""), -1);
}

TEST_F(ChildProgramTest, DiscardedOutputNeverReachesOurStreams) {
    // The child writes on both streams and, given a file, copies its input
    // there. Our input holds typed keys the child must not see.
    makeScript("NOISY.EXE",
               "echo child-out; echo child-err >&2; if [ -n \"$1\" ]; then cat >\"$1\"; fi");
    // The pipe stands in for the keyboard. Its write end is closed after 5 bytes, so a child that
    // did read it would reach the end instead of waiting forever.
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::write(keys[1], "typed", 5), 5);
    ::close(keys[1]);
    // The real standard input is kept aside and put back after the loop, as later tests share this
    // process.
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(::dup2(keys[0], STDIN_FILENO), 0);
    ::close(keys[0]);
    struct Case {
        ChildOutput output;
        bool outShown;
        bool errShown;
    };
    const Case cases[] = {
        {ChildOutput::Inherit, true, true},
        {ChildOutput::Discard, false, true},
        {ChildOutput::DiscardAll, false, false},
    };
    const std::string input = root + "/input.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.output));
        // The file name is passed just in the mode that replaces the input; in the others the
        // script's cat would drain the typed keys.
        const bool readsInput = c.output == ChildOutput::DiscardAll;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = runChildProgram("NOISY.EXE", readsInput ? input : "", c.output);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(out.find("child-out") != std::string::npos, c.outShown);
        EXPECT_EQ(err.find("child-err") != std::string::npos, c.errShown);
        if (readsInput) {
            std::ifstream got(input);
            // An empty copy shows that the child met end of file at once, although the typed bytes
            // were still waiting in the pipe.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), "")
                << "standard input is NUL";
        }
    }
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
}

TEST_F(ChildProgramTest, HostStyleChildGetsItsArgumentsDirectoryAndEnvironment) {
    makeDirectory("PUBLIC");
    const std::string record = root + "/probe.txt";
    // Here the caller sets everything: a host path to start, the full argument list including the
    // name the child sees as its own, the directory and extra variables. The given ZV_DRIVES
    // reaches the child unchanged.
    ChildRun run;
    run.programPath = selfExecutable();
    run.arguments = {"INPOST.EXE", "F:\\GATES\\CCMAIL\\", "F:\\TEMP\\"};
    run.workingDirectory = root + "/PUBLIC";
    // The probe variable is set for the child alone, so the check at the end can prove that this
    // process's environment was not touched.
    run.environment = {{"ZV_CHILD_PROBE", record}, {"ZV_DRIVES", "F=/elsewhere"}};
    std::string problem;
    EXPECT_EQ(runChildProgram(run, &problem), 42);
    const std::string expected = std::string("INPOST.EXE") + '\0' + "F:\\GATES\\CCMAIL\\" + '\0' +
                                 "F:\\TEMP\\" + '\0' + "|F=/elsewhere|" + root + "/PUBLIC";
    EXPECT_EQ(readHost("probe.txt"), expected);
    EXPECT_EQ(std::getenv("ZV_CHILD_PROBE"), nullptr) << "our own environment is left alone";
}

TEST_F(ChildProgramTest, HostStyleChildThatCannotStartOrIsKilledSaysWhy) {
    makeScript("KILLED.EXE", "kill -9 $$");
    makeScript("PLAIN.EXE", "exit 0", 0644);
    makeScript("SEVEN.EXE", "exit 7");
    struct Case {
        const char* program;
        const char* directory;
        int result;
        const char* problem;
    };
    // An expected problem is written without the site's root, which is put in front when
    // comparing. A missing working directory is reported under the program's name, although the
    // program itself exists. An ordinary exit code such as 7 is no problem and leaves the text
    // empty.
    const Case cases[] = {
        {"SEVEN.EXE", "", 7, ""},
        {"KILLED.EXE", "", 255, "/KILLED.EXE ended by signal 9"},
        {"PLAIN.EXE", "", -1, "/PLAIN.EXE: Permission denied"},
        {"MISSING.EXE", "", -1, "/MISSING.EXE: No such file or directory"},
        {"SEVEN.EXE", "/NO-SUCH-DIR", -1, "/SEVEN.EXE: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " in " + c.directory);
        ChildRun run;
        run.programPath = root + "/" + c.program;
        run.arguments = {c.program};
        run.workingDirectory = root + c.directory;
        std::string problem;
        EXPECT_EQ(runChildProgram(run, &problem), c.result);
        EXPECT_EQ(problem, c.problem[0] == '\0' ? "" : root + c.problem);
    }
}
