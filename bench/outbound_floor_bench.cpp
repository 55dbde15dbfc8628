// The outbound delivery cycle against its floor, measured side by side in
// one run: the gateway (one whole zvccin run) on n messages waiting in the
// post office, 4 KB with three recipients each; a floor that does only the
// unavoidable work per message with the gateway's durability (start the
// export utility and wait for it, read EXPORT.DAT, write the SMF file under
// a work name and keep the export, then for each group of messages flush
// the files together, rename them into IN\, flush IN\ and drop the kept
// exports); the same floor flushing one message at a time (what durability
// cost before group hand-over); and n bare starts of the utility. Rounds are
// interleaved (the order rotates) and the medians are reported as ratios,
// with the machine's load, so a shared machine still compares like with
// like. This program is also the utility: started as EXPORT.EXE it moves
// the next prepared export from the directory given as the cc:Mail path to
// EXPORT.DAT (nothing when none is left) and ends.
//
//   bench_outbound_floor_bench ZVCCIN [ZVCCIN...] [--messages N] [--rounds R]
//                              [--keep-log] [--directory DIR]
//
// Several gateways (a build before a change and one after it) are measured
// in the same rounds; --keep-log prints each gateway run's log; the site is
// made in DIR (/tmp by default).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/floor_bench_support.h"
#include "gateway/outbound/outbound_group.h"

namespace fs = std::filesystem;
using namespace zv::bench;

namespace {

// The post office directory holds the messages waiting for the gateway.
struct Site : FloorSite {
    fs::path in;
    fs::path nothing;  // an empty post office, for the bare starts
};

// The utility: the 4th word of the tail is the post office directory, in
// drive form ("C:\...") or as a host path.
int serveNextExport(const std::string& tail) {
    std::istringstream words(tail);
    std::string word, path;
    for (int i = 0; i < 4 && words >> word; ++i) {
        path = word;
    }
    if (tail.find("DIRECTORY/PROP") != std::string::npos) {
        return 0;
    }
    if (path.size() > 1 && path[1] == ':') {
        path = path.substr(2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        if (entry.path().extension() == ".DAT") {
            fs::rename(entry.path(), "EXPORT.DAT", error);
            return error ? 3 : 0;
        }
    }
    return 0;
}

// The exports waiting in the post office: 4 KB each, with three recipients.
const NumberedFiles kWaitingExports = {
    "%07d.DAT",
    "Message:\r\nFrom: Jones, Ann\r\nDate: 3/15/96 10:30PM\r\n"
    "To: jsmith@SALES (John Smith) at MHSGATE\r\nTo: kim@EAST at MHSGATE\r\n"
    "Cc: lee@WEST at MHSGATE\r\nSubject: Message ",
    "\r\nContents:\r\n\r\nText item: Text_1\r\n\r\n",
    "  A line of message text that fills the body to four kilobytes.\r\n"};

// Removes the queued messages (in IN\) or the exports left waiting.
void emptyQueue(const fs::path& directory) {
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename() != "CLANDATA") {
            fs::remove(entry.path());
        }
    }
}

std::string exportTail(const fs::path& postOffice) {
    return "NAME/1 MHSGATE gwpass " + postOffice.string() +
           " @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN";
}

bool flushPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return synced;
}

// The work files of a group flushed together, renamed into IN\, IN\ flushed,
// then the kept exports dropped.
bool commitGroup(const Site& site, std::vector<std::string>& work, std::vector<std::string>& kept) {
    for (const std::string& path : work) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    }
    bool ok = true;
    for (const std::string& path : work) {
        ok = flushPath(path) && ok;
    }
    for (const std::string& path : work) {
        ok = ::rename(path.c_str(), path.substr(0, path.size() - 4).c_str()) == 0 && ok;
    }
    ok = flushPath(site.in.string()) && ok;
    for (const std::string& path : kept) {
        ::unlink(path.c_str());
    }
    work.clear();
    kept.clear();
    return ok;
}

// The unavoidable work of the outbound cycle: `group` messages handed over
// together (1: each flushed and handed over before its export goes).
double runFloor(const Site& site, int count, std::size_t group) {
    const std::string utility = (site.publicDirectory / "EXPORT.EXE").string();
    const std::string tail = exportTail(site.postOffice);
    const std::string exportFile = (site.publicDirectory / "EXPORT.DAT").string();
    std::vector<char> buffer(65536);
    std::vector<std::string> work, kept;
    int delivered = 0;
    bool ok = true;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
        pid_t child = spawn({utility, tail}, site.publicDirectory);
        if (child < 0 || reap(child) != 0) {
            ok = false;
            break;
        }
        const int in = ::open(exportFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            break;  // no message left
        }
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        ::close(in);
        char name[32];
        std::snprintf(name, sizeof name, "%08X.$$$", i);
        const std::string path = (site.in / name).string();
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ok = out >= 0 && got > 0 &&
             ::write(out, buffer.data(), static_cast<std::size_t>(got)) == got && ok;
        ::close(out);
        work.push_back(path);
        const std::string keep = (site.publicDirectory / ("J" + std::string(name, 8))).string();
        ok = ::rename(exportFile.c_str(), keep.c_str()) == 0 && ok;
        kept.push_back(keep);
        ++delivered;
        if (work.size() >= group) {
            ok = commitGroup(site, work, kept) && ok;
        }
    }
    ok = commitGroup(site, work, kept) && ok;
    const double seconds = secondsSince(start);
    if (!ok || delivered != count) {
        std::fprintf(stderr, "floor: %d of %d messages delivered%s\n", delivered, count,
                     ok ? "" : ", with failures");
    }
    emptyQueue(site.in);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = fs::path(argv[0]).filename().string();
    if (program == "EXPORT.EXE") {
        return serveNextExport(argc > 1 ? argv[1] : "");
    }
    if (program == "IMPORT.EXE") {
        return 0;
    }
    const FloorOptions options = floorOptions(argc, argv, false);
    const std::vector<fs::path>& gateways = options.gateways;
    const int messages = options.messages;
    Site site{openFloorSite(options.under, "zv-outbound-floor"), {}, {}};
    site.in = site.gateway / "IN";
    site.nothing = site.root / "empty";
    fs::create_directories(site.nothing);

    const std::size_t group = zv::gateway::outbound::kGroupMessages;
    const int kinds = static_cast<int>(gateways.size()) + 3;
    const std::string loadBefore = loadAverage();
    std::vector<std::vector<double>> gatewaySeconds(gateways.size());
    std::vector<double> floor, floorEach, bare;
    bool faulty = false;
    runRotatedRounds(options.rounds, kinds, [&](int kind) {
        if (kind < static_cast<int>(gateways.size())) {
            writeNumberedFiles(site.postOffice, kWaitingExports, messages);
            GatewayRun run = runGateway(site, gateways[kind], false);
            const auto delivered =
                std::distance(fs::directory_iterator(site.in), fs::directory_iterator());
            if (run.exitCode != 0 || delivered != messages) {
                std::fprintf(stderr, "%s: exit code %d, %ld of %d messages in IN\n",
                             gateways[kind].c_str(), run.exitCode, static_cast<long>(delivered),
                             messages);
                faulty = true;
            }
            takeGatewayLog(site, options.keepLog);
            emptyQueue(site.in);
            emptyQueue(site.postOffice);
            gatewaySeconds[kind].push_back(run.seconds);
        } else if (kind == kinds - 3) {
            writeNumberedFiles(site.postOffice, kWaitingExports, messages);
            floor.push_back(runFloor(site, messages, group));
        } else if (kind == kinds - 2) {
            writeNumberedFiles(site.postOffice, kWaitingExports, messages);
            floorEach.push_back(runFloor(site, messages, 1));
        } else {
            bare.push_back(timeStarts(
                {(site.publicDirectory / "EXPORT.EXE").string(), exportTail(site.nothing)},
                site.publicDirectory, messages));
        }
    });
    const std::string loadAfter = loadAverage();

    const double perMessage = 1000.0 / messages;
    const double f = median(floor), fe = median(floorEach), b = median(bare);
    std::printf("outbound, %d messages of 4 KB, 3 recipients, %d interleaved rounds, medians\n",
                messages, options.rounds);
    printLoad(loadBefore, loadAfter);
    std::printf("floor, groups of %zu   %8.3f ms a message   / bare start %.2f\n", group,
                f * perMessage, f / b);
    std::printf("floor, one at a time  %8.3f ms a message   / bare start %.2f\n", fe * perMessage,
                fe / b);
    std::printf("bare start            %8.3f ms a message\n", b * perMessage);
    for (std::size_t i = 0; i < gateways.size(); ++i) {
        printGatewayLine(gateways[i], median(gatewaySeconds[i]), f, b, perMessage);
    }
    fs::remove_all(site.root);
    return faulty ? 1 : 0;
}
