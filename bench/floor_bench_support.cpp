// The site, program starts, options and report lines shared by the inbound
// and outbound floor benchmarks.
#include "bench/floor_bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

// Builds a throwaway mail site on disk, starts child programs in it, times them, and formats the
// results for the benchmarks. openFloorSite has to come before any gateway run, because it changes
// this process's environment, which spawn then hands to each child through environ, and it returns
// the paths the run calls need. runGateway and timeStarts both go through spawn and reap and take
// wall time around them. A site that cannot be made or a bad command line ends the process with
// code 2, while a program that cannot be started only comes back as -1 from spawn.
extern char** environ;

namespace zv::bench {

namespace fs = std::filesystem;

namespace {

FloorSite makeSite(const fs::path& self, const fs::path& under, const std::string& prefix) {
    FloorSite site;
    std::string pattern = (under / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a site in %s\n", under.c_str());
        std::exit(2);
    }
    // mkdtemp has replaced the six X characters in place, so the pattern is now the real directory
    // name.
    site.root = pattern;
    fs::path mailRoot = site.root / "mhs";
    site.gateway = mailRoot / "GATES" / "ZVGATE";
    site.publicDirectory = site.gateway / "PUBLIC";
    site.temporary = site.root / "tmp";
    site.postOffice = site.root / "po";
    // create_directories also makes missing parents, so the first queue brings mhs, GATES and
    // ZVGATE into being.
    for (const char* queue : {"IN", "OUT", "OPARCEL", "IPARCEL", "PUBLIC"}) {
        fs::create_directories(site.gateway / queue);
    }
    // The mail root has its own PUBLIC, apart from the gateway's. It must exist before NETDIR.TAB
    // is written, since opening a file for writing creates no directories.
    for (const fs::path& directory : {mailRoot / "PUBLIC", site.temporary, site.postOffice}) {
        fs::create_directories(directory);
    }
    std::string netdir(128, '\0');
    netdir[0x75] = 'G';
    writeFile(mailRoot / "PUBLIC" / "NETDIR.TAB", netdir);
    writeFile(site.gateway / "MAIL.FLG", "");
    writeFile(site.postOffice / "CLANDATA", "");
    writeFile(site.publicDirectory / "ZVCCMAIL.INI", "cc:Mail-Path=" + site.postOffice.string() +
                                                         "\r\n"
                                                         "cc:Mail-Post-Office-Name=ACCOUNTING\r\n"
                                                         "cc:Mail-Post-Office-Password=popass\r\n"
                                                         "cc:Mail-Gateway-Name=MHSGATE\r\n"
                                                         "cc:Mail-Gateway-Password=gwpass\r\n"
                                                         "cc:Mail-User-Scan-Frequency=9999\r\n"
                                                         "cc:Mail-Last-User-Scan=1996-1-1-0\r\n"
                                                         "cc:Mail-Dir-Sync-Frequency=Never\r\n");
    // The literal is split before CCWG because a hex escape takes in every hex digit that follows
    // it, and C is one.
    writeFile(site.publicDirectory / "ZVCCMAIL.MAP",
              "ACCOUNTING\xffZVGATE\xff"
              "CCWG\r\n");
    // The target has to be an absolute path: a relative one would be resolved from PUBLIC, where
    // the link lies.
    fs::create_symlink(self, site.publicDirectory / "IMPORT.EXE");
    fs::create_symlink(self, site.publicDirectory / "EXPORT.EXE");
    return site;
}

// The child's own processor time, read from /proc while it waits to be reaped.
void readOwnCpu(pid_t child, GatewayRun& run) {
    // WEXITED blocks until the child has ended, and WNOWAIT leaves it unreaped. Its /proc entry
    // therefore still exists for the reads below, and a later reap can still collect the exit
    // code.
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    const std::string proc = "/proc/" + std::to_string(child);
    std::ifstream schedstat(proc + "/schedstat");
    // The first number in schedstat is time on the processor in nanoseconds. It stays 0 if the
    // file cannot be read.
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    run.cpuSeconds = nanoseconds / 1e9;
    // Fields 14 and 15 of stat, after the command name in parentheses.
    std::string stat = readWhole(proc + "/stat");
    // The command name may itself hold spaces or parentheses, so the search is for the last one.
    // Skipping it and the space after it puts field 3 first.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // Reads and drops fields 3 to 14, so that the next extraction yields field 15, the kernel time
    // in clock ticks.
    for (int n = 3; n <= 14 && fields >> field; ++n) {
    }
    double systemTicks = 0;
    fields >> systemTicks;
    // With 100 ticks a second, 25 ticks become 0.25 seconds.
    run.systemSeconds = systemTicks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

// Replaces any earlier content. Binary mode keeps the bytes as given, and the temporary stream is
// closed, and so flushed, before the function returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads until the end instead of asking for the size first, which matters for /proc files, since
// they report a size of 0. A file that cannot be opened gives an empty string.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeNumberedFiles(const fs::path& directory, const NumberedFiles& files, int count) {
    for (int i = 0; i < count; ++i) {
        std::string text = files.beforeNumber + std::to_string(i) + files.afterNumber;
        // Adds whole lines only, so the text may pass 4096 by less than one line. `line` must not
        // be empty, or the loop would never end.
        while (text.size() < 4096) {
            text += files.line;
        }
        // Room for 15 characters and the terminator; the format "M%07d" with 42 gives M0000042. A
        // longer name would be cut off and could then collide with another.
        char name[16];
        std::snprintf(name, sizeof name, files.nameFormat, i);
        writeFile(directory / name, text);
    }
}

// An option that lacks its value, or --strace where it is not accepted, matches none of the named
// branches and falls through to the one for unknown options.
FloorOptions floorOptions(int argc, char** argv, bool withStrace) {
    FloorOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--messages" && i + 1 < argc) {
            // atoi turns text that is not a number into 0, which the check after the loop rejects.
            options.messages = std::atoi(argv[++i]);
        } else if (option == "--rounds" && i + 1 < argc) {
            options.rounds = std::atoi(argv[++i]);
        } else if (withStrace && option == "--strace") {
            options.strace = true;
        } else if (option == "--directory" && i + 1 < argc) {
            options.under = argv[++i];
        } else if (option == "--keep-log") {
            options.keepLog = true;
        } else if (option.rfind("-", 0) == 0 || !fs::is_regular_file(option)) {
            options.gateways.clear();  // an unknown option or no program: the usage line
            break;
        } else {
            // Made absolute because the gateway is started later with the site as its working
            // directory.
            options.gateways.push_back(fs::absolute(option));
        }
    }
    if (options.gateways.empty() || options.messages < 1 || options.rounds < 1) {
        std::fprintf(stderr,
                     "usage: %s ZVCCIN [ZVCCIN...] [--messages N] [--rounds R]%s [--keep-log] "
                     "[--directory DIR]\n",
                     argv[0], withStrace ? " [--strace]" : "");
        std::exit(2);
    }
    return options;
}

FloorSite openFloorSite(const fs::path& under, const std::string& prefix) {
    ::setenv("NONETWARE", "1", 1);
    ::setenv("ZV_TICK_MS", "0", 1);
    for (const char* name : {"ZV_DRIVES", "MV", "ZV_NETWORK", "ZV_STOP_AT"}) {
        ::unsetenv(name);
    }
    // Names the running executable whatever argv[0] or the working directory says, as the symbolic
    // links in the site need.
    const fs::path self = fs::canonical("/proc/self/exe");
    FloorSite site = makeSite(self, under, prefix);
    ::setenv("MAIL", (site.root / "mhs").c_str(), 1);
    // The settings and the mapping table as an installed gateway finds them:
    // written a while before the run (a file changed within the last two
    // seconds is read again at every lookup).
    ::sleep(3);
    return site;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// words[0] is the program's path and must be present; posix_spawn does not search PATH. An empty
// directory leaves the child in the caller's.
pid_t spawn(const std::vector<std::string>& words, const fs::path& directory) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
        // The pointers borrow from `words`, which outlives the call, and posix_spawn does not
        // write through them.
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!directory.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    }
    pid_t child = -1;
    int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, and the pid is meaningful only when that is
    // 0.
    return failed == 0 ? child : -1;
}

// A signal that interrupts the wait only causes another try.
int reap(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

double timeStarts(const std::vector<std::string>& words, const fs::path& directory, int count) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        pid_t child = spawn(words, directory);
        // The order matters: a pid of -1 must not reach reap, because waitpid takes it to mean any
        // child. A failed start is reported, but its time still counts.
        if (child < 0 || reap(child) != 0) {
            std::fprintf(stderr, "bare start %d failed\n", i);
        }
    }
    return secondsSince(start);
}

std::vector<std::string> gatewayCommand(const FloorSite& site, const fs::path& zvccin) {
    return {zvccin.string(), "/NS", site.gateway.string(), site.temporary.string()};
}

GatewayRun runGateway(const FloorSite& site, const fs::path& zvccin, bool ownCpu) {
    GatewayRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = spawn(gatewayCommand(site, zvccin), site.root);
    if (child >= 0) {
        // Has to come before reap, which removes the /proc entry. If the start failed, exitCode
        // keeps its initial -1.
        if (ownCpu) {
            readOwnCpu(child, run);
        }
        run.exitCode = reap(child);
    }
    run.seconds = secondsSince(start);
    return run;
}

void takeGatewayLog(const FloorSite& site, bool keepLog) {
    if (keepLog) {
        std::printf("%s", readWhole(site.publicDirectory / "ZVCCMAIL.LOG").c_str());
    }
    // Removing a log that does not exist is not an error.
    fs::remove(site.publicDirectory / "ZVCCMAIL.LOG");
}

void runRotatedRounds(int rounds, int kinds, const std::function<void(int kind)>& run) {
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < kinds; ++step) {
            // With 3 kinds, round 0 runs 0 1 2 and round 1 runs 1 2 0, so no kind keeps a fixed
            // place.
            run((round + step) % kinds);
        }
    }
}

// Sorts its own copy, so the caller's order stays. The list must not be empty. For 3, 1, 2, 10 the
// two middle values are 2 and 3, giving 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage() {
    std::istringstream words(readWhole("/proc/loadavg"));
    std::string one, five, fifteen;
    // The file's remaining words, process counts and the last pid, are left unread.
    words >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void printLoad(const std::string& before, const std::string& after) {
    std::printf("load average before: %s, after: %s (%ld processors)\n", before.c_str(),
                after.c_str(), ::sysconf(_SC_NPROCESSORS_ONLN));
}

// `perMessage` turns total seconds into milliseconds a message: with 500 messages it is 2, so 2
// seconds print as 4.000. The ratios divide totals directly, so all three must cover the same
// number of messages.
void printGatewayLine(const fs::path& gateway, double seconds, double floor, double bare,
                      double perMessage) {
    std::printf("gateway %s\n", gateway.c_str());
    std::printf("  %8.3f ms a message   / floor %.2f   / bare start %.2f\n", seconds * perMessage,
                seconds / floor, seconds / bare);
}

}  // namespace zv::bench
