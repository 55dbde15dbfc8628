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
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/floor_bench_support.h"

namespace fs = std::filesystem;
using namespace zv::bench;

namespace {

struct Site : FloorSite {
    fs::path out;
};

// The queued messages: 4 KB each, with three recipients.
const NumberedFiles kQueuedMessages = {
    "M%07d",
    "\x03\nTo: ann@CCWG, bob@CCWG, carl@CCWG\nSend-to: ann@CCWG, bob@CCWG, carl@CCWG\n"
    "From: jones@SALES (Jones, Bob)\nSubject: Message ",
    "\nDate: 12 Jan 96 10:30\n\n",
    "A line of message text that fills the body to four kilobytes.\r\n"};

// This process's own processor time so far (its children not counted): total and in the kernel.
std::pair<double, double> ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), seconds(usage.ru_stime)};
}

struct FloorRun {
    double seconds = 0;
    double cpuSeconds = 0;     // the floor's own processor time
    double systemSeconds = 0;  // of it in the kernel
};

// The unavoidable work of one inbound message, for each queued file.
FloorRun runFloor(const Site& site, int count) {
    std::vector<std::string> queued;
    const auto cpuBefore = ownCpuSeconds();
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
    FloorRun run;
    run.seconds = secondsSince(start);
    const auto cpuAfter = ownCpuSeconds();
    run.cpuSeconds = cpuAfter.first - cpuBefore.first;
    run.systemSeconds = cpuAfter.second - cpuBefore.second;
    if (static_cast<int>(queued.size()) != count) {
        std::fprintf(stderr, "floor: %zu messages found, %d queued\n", queued.size(), count);
    }
    return run;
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
    const FloorOptions options = floorOptions(argc, argv, true);
    const std::vector<fs::path>& gateways = options.gateways;
    const int messages = options.messages;
    Site site{openFloorSite(options.under, "zv-inbound-floor"), {}};
    site.out = site.gateway / "OUT";

    // Each round runs every gateway, the floor and the bare starts once.
    const int kinds = static_cast<int>(gateways.size()) + 2;
    const std::string loadBefore = loadAverage();
    std::vector<std::vector<double>> gatewaySeconds(gateways.size()), gatewayCpu(gateways.size()),
        gatewaySystem(gateways.size());
    std::vector<double> floor, floorCpu, floorSystem, bare;
    bool faulty = false;
    runRotatedRounds(options.rounds, kinds, [&](int kind) {
        if (kind < static_cast<int>(gateways.size())) {
            writeNumberedFiles(site.out, kQueuedMessages, messages);
            GatewayRun run = runGateway(site, gateways[kind], true);
            if (run.exitCode != 0 || !fs::is_empty(site.out)) {
                std::fprintf(stderr, "%s: exit code %d, %s\n", gateways[kind].c_str(), run.exitCode,
                             fs::is_empty(site.out) ? "OUT empty" : "messages left in OUT");
                faulty = true;
            }
            takeGatewayLog(site, options.keepLog);
            gatewaySeconds[kind].push_back(run.seconds);
            gatewayCpu[kind].push_back(run.cpuSeconds);
            gatewaySystem[kind].push_back(run.systemSeconds);
        } else if (kind == kinds - 2) {
            writeNumberedFiles(site.out, kQueuedMessages, messages);
            const FloorRun run = runFloor(site, messages);
            floor.push_back(run.seconds);
            floorCpu.push_back(run.cpuSeconds);
            floorSystem.push_back(run.systemSeconds);
        } else {
            bare.push_back(timeStarts({(site.publicDirectory / "IMPORT.EXE").string(), "NAME/1"},
                                      site.publicDirectory, messages));
        }
    });
    const std::string loadAfter = loadAverage();

    const double perMessage = 1000.0 / messages;
    const double f = median(floor), b = median(bare);
    std::printf("inbound, %d messages of 4 KB, 3 recipients, %d interleaved rounds, medians\n",
                messages, options.rounds);
    printLoad(loadBefore, loadAfter);
    std::printf("floor         %8.3f ms a message\n", f * perMessage);
    std::printf("  CPU %.3f ms a message (its own, children excluded), %.3f of it in the kernel\n",
                median(floorCpu) * perMessage, median(floorSystem) * perMessage);
    std::printf("bare start    %8.3f ms a message   floor / bare start %.2f\n", b * perMessage,
                f / b);
    for (std::size_t i = 0; i < gateways.size(); ++i) {
        printGatewayLine(gateways[i], median(gatewaySeconds[i]), f, b, perMessage);
        std::printf(
            "  CPU %.3f ms a message (its own, children excluded), %.3f of it in the kernel"
            "   / floor's CPU %.2f\n",
            median(gatewayCpu[i]) * perMessage, median(gatewaySystem[i]) * perMessage,
            median(gatewayCpu[i]) / median(floorCpu));
        if (options.strace) {
            writeNumberedFiles(site.out, kQueuedMessages, messages);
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
