// What the inbound and outbound floor benchmarks share: the gateway site they
// run in, starting and timing programs, their options and their report lines.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zv::bench {

// A mail root with the gateway ZVGATE, its settings naming the post office
// directory, its mapping table, and the benchmark as IMPORT.EXE and EXPORT.EXE.
struct FloorSite {
    std::filesystem::path root;
    std::filesystem::path gateway;
    std::filesystem::path publicDirectory;
    std::filesystem::path temporary;
    std::filesystem::path postOffice;
};

struct FloorOptions {
    std::vector<std::filesystem::path> gateways;
    int messages = 1000;
    int rounds = 5;
    bool strace = false;  // accepted only where the benchmark counts system calls
    bool keepLog = false;
    std::filesystem::path under = "/tmp";
};

struct GatewayRun {
    double seconds = 0;
    double cpuSeconds = 0;     // its own time on the processor, children not counted
    double systemSeconds = 0;  // the part of it spent in the kernel (clock-tick resolution)
    int exitCode = -1;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readWhole(const std::filesystem::path& path);

// Files numbered from 0: the name from printf `nameFormat` with the number,
// the text the head around the number, then `line` until 4 KB or more.
struct NumberedFiles {
    const char* nameFormat;
    std::string beforeNumber;
    std::string afterNumber;
    std::string line;
};

void writeNumberedFiles(const std::filesystem::path& directory, const NumberedFiles& files,
                        int count);

// The options of the command line; on a fault the usage line and exit code 2.
FloorOptions floorOptions(int argc, char** argv, bool withStrace);

// Clears the environment the gateway would otherwise act on, makes the site
// in a new directory named `prefix` under `under`, points MAIL at it, and
// waits until its settings count as written a while ago.
FloorSite openFloorSite(const std::filesystem::path& under, const std::string& prefix);

double secondsSince(std::chrono::steady_clock::time_point start);

// Starts a program with its output on /dev/null; the child's pid, or -1.
pid_t spawn(const std::vector<std::string>& words, const std::filesystem::path& directory);

// Waits for the child; its exit code, 255 when it did not exit.
int reap(pid_t child);

// Seconds for `count` starts of the utility, each waited for.
double timeStarts(const std::vector<std::string>& words, const std::filesystem::path& directory,
                  int count);

// One whole gateway run on the site; with `ownCpu` also its own processor time.
GatewayRun runGateway(const FloorSite& site, const std::filesystem::path& zvccin, bool ownCpu);
std::vector<std::string> gatewayCommand(const FloorSite& site, const std::filesystem::path& zvccin);

// Prints the gateway's log when asked, then removes it for the next run.
void takeGatewayLog(const FloorSite& site, bool keepLog);

// Each round runs every kind once, in an order that rotates from round to round.
void runRotatedRounds(int rounds, int kinds, const std::function<void(int kind)>& run);

double median(std::vector<double> values);
std::string loadAverage();

void printLoad(const std::string& before, const std::string& after);
void printGatewayLine(const std::filesystem::path& gateway, double seconds, double floor,
                      double bare, double perMessage);

}  // namespace zv::bench
