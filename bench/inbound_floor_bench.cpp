// The inbound delivery cycle against its floor, measured side by side in one
// run: the gateway (one whole zvccin run) on n queued 4 KB messages with three
// recipients each; a floor that does only the unavoidable work per message
// (read the queued file, write the import file, start the import utility and
// wait for it, remove both files); and n bare starts of the utility. Rounds
// are interleaved (the order rotates) and the medians are reported as ratios,
// with the machine's load, so a shared machine still compares like with like.
// With --strace the gateway's own system calls per message are counted
// (strace -c without -f: its children are not traced), as the difference of
// a run on n messages and a run on none. This program is also the trivial
// utility: started as IMPORT.EXE or EXPORT.EXE it ends at once with code 0.
//
//   bench_inbound_floor_bench ZVCCIN [ZVCCIN...] [--messages N] [--rounds R] [--strace]
//                             [--keep-log] [--directory DIR]
//
// Several gateways (a build before a change and one after it) are measured
// in the same rounds; --keep-log prints each gateway run's log; the site is
// made in DIR (/tmp by default; a tmpfs such as /dev/shm shows the cost of
// everything but the flushes to the disk).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Site {
    fs::path root;
    fs::path gateway;
    fs::path publicDirectory;
    fs::path out;
    fs::path temporary;
    fs::path postOffice;
};

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A mail root with the gateway ZVGATE, its settings and mapping table, a post
// office directory, and this program as the gateway's IMPORT.EXE and EXPORT.EXE.
Site makeSite(const fs::path& self, const fs::path& under) {
    Site site;
    std::string pattern = (under / "zv-inbound-floor-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a site in %s\n", under.c_str());
        std::exit(2);
    }
    site.root = pattern;
    fs::path mailRoot = site.root / "mhs";
    site.gateway = mailRoot / "GATES" / "ZVGATE";
    site.publicDirectory = site.gateway / "PUBLIC";
    site.out = site.gateway / "OUT";
    site.temporary = site.root / "tmp";
    site.postOffice = site.root / "po";
    for (const char* queue : {"IN", "OUT", "OPARCEL", "IPARCEL", "PUBLIC"}) {
        fs::create_directories(site.gateway / queue);
    }
    fs::create_directories(mailRoot / "PUBLIC");
    fs::create_directories(site.temporary);
    fs::create_directories(site.postOffice);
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
    writeFile(site.publicDirectory / "ZVCCMAIL.MAP",
              "ACCOUNTING\xffZVGATE\xff"
              "CCWG\r\n");
    fs::create_symlink(self, site.publicDirectory / "IMPORT.EXE");
    fs::create_symlink(self, site.publicDirectory / "EXPORT.EXE");
    return site;
}

std::string messageBytes(int i) {
    std::string text =
        "\x03\nTo: ann@CCWG, bob@CCWG, carl@CCWG\nSend-to: ann@CCWG, bob@CCWG, carl@CCWG\n"
        "From: jones@SALES (Jones, Bob)\n"
        "Subject: Message " +
        std::to_string(i) + "\nDate: 12 Jan 96 10:30\n\n";
    while (text.size() < 4096) {
        text += "A line of message text that fills the body to four kilobytes.\r\n";
    }
    return text;
}

void queueMessages(const Site& site, int count) {
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%07d", i);
        writeFile(site.out / name, messageBytes(i));
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starts a program with its output on /dev/null; the child's pid, or -1.
pid_t spawn(const std::vector<std::string>& words, const fs::path& directory) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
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
    return failed == 0 ? child : -1;
}

int reap(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

struct GatewayRun {
    double seconds = 0;
    double cpuSeconds = 0;     // its own time on the processor, children not counted
    double systemSeconds = 0;  // the part of it spent in the kernel (clock-tick resolution)
    int exitCode = -1;
};

// The child's own processor time, read from /proc while it waits to be reaped.
void readOwnCpu(pid_t child, GatewayRun& run) {
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    const std::string proc = "/proc/" + std::to_string(child);
    std::ifstream schedstat(proc + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    run.cpuSeconds = nanoseconds / 1e9;
    // Fields 14 and 15 of stat, after the command name in parentheses.
    std::string stat = readWhole(proc + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int n = 3; n <= 14 && fields >> field; ++n) {
    }
    double systemTicks = 0;
    fields >> systemTicks;
    run.systemSeconds = systemTicks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::vector<std::string> gatewayCommand(const Site& site, const fs::path& zvccin) {
    return {zvccin.string(), "/NS", site.gateway.string(), site.temporary.string()};
}

GatewayRun runGateway(const Site& site, const fs::path& zvccin) {
    GatewayRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = spawn(gatewayCommand(site, zvccin), site.root);
    readOwnCpu(child, run);
    run.exitCode = reap(child);
    run.seconds = secondsSince(start);
    return run;
}

// The unavoidable work of one inbound message, for each queued file.
double runFloor(const Site& site, int count) {
    std::vector<std::string> queued;
    auto start = std::chrono::steady_clock::now();
    for (const fs::directory_entry& entry : fs::directory_iterator(site.out)) {
        queued.push_back(entry.path().string());
    }
    std::sort(queued.begin(), queued.end());
    const std::string importFile = (site.publicDirectory / "INPUT.DAT").string();
    const std::string arguments =
        "NAME/1 ACCOUNTING popass " + site.postOffice.string() + " @INPUT.DAT";
    std::vector<char> buffer(65536);
    for (const std::string& path : queued) {
        int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        ::close(in);
        int out = ::open(importFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        bool written = got > 0 && ::write(out, buffer.data(), static_cast<std::size_t>(got)) == got;
        ::close(out);
        pid_t child = spawn({(site.publicDirectory / "IMPORT.EXE").string(), arguments},
                            site.publicDirectory);
        if (!written || child < 0 || reap(child) != 0) {
            std::fprintf(stderr, "floor: message %s failed\n", path.c_str());
        }
        ::unlink(importFile.c_str());
        ::unlink(path.c_str());
    }
    double seconds = secondsSince(start);
    if (static_cast<int>(queued.size()) != count) {
        std::fprintf(stderr, "floor: %zu messages found, %d queued\n", queued.size(), count);
    }
    return seconds;
}

double runBareStarts(const Site& site, int count) {
    const std::string utility = (site.publicDirectory / "IMPORT.EXE").string();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        pid_t child = spawn({utility, "NAME/1"}, site.publicDirectory);
        if (child < 0 || reap(child) != 0) {
            std::fprintf(stderr, "bare start %d failed\n", i);
        }
    }
    return secondsSince(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage() {
    std::string text = readWhole("/proc/loadavg");
    std::istringstream words(text);
    std::string one, five, fifteen;
    words >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct SystemCalls {
    long total = 0;
    std::map<std::string, long> byName;
};

// One gateway run under strace -c (children not followed).
SystemCalls countSystemCalls(const Site& site, const fs::path& zvccin) {
    SystemCalls calls;
    const fs::path report = site.root / "strace.txt";
    std::vector<std::string> command = {"/usr/bin/strace", "-c", "-o", report.string(), "--"};
    for (const std::string& word : gatewayCommand(site, zvccin)) {
        command.push_back(word);
    }
    pid_t child = spawn(command, site.root);
    if (child < 0 || reap(child) == 255) {
        std::fprintf(stderr, "strace could not run the gateway\n");
        return calls;
    }
    std::istringstream lines(readWhole(report));
    std::string line;
    while (std::getline(lines, line)) {
        // "% time seconds usecs/call calls [errors] syscall"
        std::istringstream fields(line);
        std::vector<std::string> words((std::istream_iterator<std::string>(fields)),
                                       std::istream_iterator<std::string>());
        if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) {
            continue;
        }
        long count = std::atol(words[3].c_str());
        if (words.back() == "total") {
            calls.total = count;
        } else {
            calls.byName[words.back()] = count;
        }
    }
    fs::remove(report);
    return calls;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = fs::path(argv[0]).filename().string();
    if (program == "IMPORT.EXE" || program == "EXPORT.EXE") {
        return 0;
    }
    std::vector<fs::path> gateways;
    int messages = 1000;
    int rounds = 5;
    bool strace = false;
    bool keepLog = false;
    fs::path under = "/tmp";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--messages" && i + 1 < argc) {
            messages = std::atoi(argv[++i]);
        } else if (option == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (option == "--strace") {
            strace = true;
        } else if (option == "--directory" && i + 1 < argc) {
            under = argv[++i];
        } else if (option == "--keep-log") {
            keepLog = true;
        } else if (option.rfind("-", 0) == 0 || !fs::is_regular_file(option)) {
            gateways.clear();  // an unknown option or no program: the usage line
            break;
        } else {
            gateways.push_back(fs::absolute(option));
        }
    }
    if (gateways.empty() || messages < 1 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: %s ZVCCIN [ZVCCIN...] [--messages N] [--rounds R] [--strace] "
                     "[--keep-log] [--directory DIR]\n",
                     argv[0]);
        return 2;
    }
    ::setenv("NONETWARE", "1", 1);
    ::setenv("ZV_TICK_MS", "0", 1);
    ::unsetenv("ZV_DRIVES");
    ::unsetenv("MV");
    ::unsetenv("ZV_NETWORK");
    const fs::path self = fs::canonical("/proc/self/exe");
    Site site = makeSite(self, under);
    ::setenv("MAIL", (site.root / "mhs").c_str(), 1);
    // The settings and the mapping table as an installed gateway finds them:
    // written a while before the run (a file changed within the last two
    // seconds is read again at every lookup).
    ::sleep(3);

    // Each round runs every gateway, the floor and the bare starts once, in
    // an order that rotates from round to round.
    const int kinds = static_cast<int>(gateways.size()) + 2;
    const std::string loadBefore = loadAverage();
    std::vector<std::vector<double>> gatewaySeconds(gateways.size()), gatewayCpu(gateways.size()),
        gatewaySystem(gateways.size());
    std::vector<double> floor, bare;
    bool faulty = false;
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < kinds; ++step) {
            const int kind = (round + step) % kinds;
            if (kind < static_cast<int>(gateways.size())) {
                queueMessages(site, messages);
                GatewayRun run = runGateway(site, gateways[kind]);
                if (run.exitCode != 0 || !fs::is_empty(site.out)) {
                    std::fprintf(stderr, "%s: exit code %d, %s\n", gateways[kind].c_str(),
                                 run.exitCode,
                                 fs::is_empty(site.out) ? "OUT empty" : "messages left in OUT");
                    faulty = true;
                }
                if (keepLog) {
                    std::printf("%s", readWhole(site.publicDirectory / "ZVCCMAIL.LOG").c_str());
                }
                fs::remove(site.publicDirectory / "ZVCCMAIL.LOG");
                gatewaySeconds[kind].push_back(run.seconds);
                gatewayCpu[kind].push_back(run.cpuSeconds);
                gatewaySystem[kind].push_back(run.systemSeconds);
            } else if (kind == kinds - 2) {
                queueMessages(site, messages);
                floor.push_back(runFloor(site, messages));
            } else {
                bare.push_back(runBareStarts(site, messages));
            }
        }
    }
    const std::string loadAfter = loadAverage();

    const double perMessage = 1000.0 / messages;
    const double f = median(floor), b = median(bare);
    std::printf("inbound, %d messages of 4 KB, 3 recipients, %d interleaved rounds, medians\n",
                messages, rounds);
    std::printf("load average before: %s, after: %s (%ld processors)\n", loadBefore.c_str(),
                loadAfter.c_str(), ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("floor         %8.3f ms a message\n", f * perMessage);
    std::printf("bare start    %8.3f ms a message   floor / bare start %.2f\n", b * perMessage,
                f / b);
    for (std::size_t i = 0; i < gateways.size(); ++i) {
        const double g = median(gatewaySeconds[i]);
        std::printf("gateway %s\n", gateways[i].c_str());
        std::printf("  %8.3f ms a message   / floor %.2f   / bare start %.2f\n", g * perMessage,
                    g / f, g / b);
        std::printf(
            "  CPU %.3f ms a message (its own, children excluded), %.3f of it in the kernel\n",
            median(gatewayCpu[i]) * perMessage, median(gatewaySystem[i]) * perMessage);
        if (strace) {
            queueMessages(site, messages);
            SystemCalls loaded = countSystemCalls(site, gateways[i]);
            fs::remove(site.publicDirectory / "ZVCCMAIL.LOG");
            SystemCalls empty = countSystemCalls(site, gateways[i]);
            fs::remove(site.publicDirectory / "ZVCCMAIL.LOG");
            std::printf(
                "  system calls %.1f a message (a run on %d less a run on none: %ld - %ld)\n",
                static_cast<double>(loaded.total - empty.total) / messages, messages, loaded.total,
                empty.total);
            std::vector<std::pair<long, std::string>> busiest;
            for (const auto& [name, count] : loaded.byName) {
                busiest.emplace_back(count - empty.byName[name], name);
            }
            std::sort(busiest.rbegin(), busiest.rend());
            for (std::size_t k = 0; k < busiest.size() && k < 12; ++k) {
                std::printf("    %-16s %8.2f\n", busiest[k].second.c_str(),
                            static_cast<double>(busiest[k].first) / messages);
            }
        }
    }
    fs::remove_all(site.root);
    return faulty ? 1 : 0;
}
