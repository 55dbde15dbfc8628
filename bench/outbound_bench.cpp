// The outbound phase against the cost of starting the export utility: 1000
// waiting messages delivered by runOutboundPhase, beside 1001 bare starts of
// the same utility. This program is also the utility: started as EXPORT.EXE
// it moves the next prepared export from the directory given as the
// cc:Mail path (serve/<n>.DAT) to EXPORT.DAT and ends.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "bench/mail_bench_site.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_context.h"
#include "gateway/control/utility_runner.h"
#include "gateway/outbound/outbound_phase.h"

namespace fs = std::filesystem;
using namespace zv;

namespace {

constexpr int kMessages = 1000;

// Empty until makeSite assigns it. runInSite takes it by reference, so its final remove_all sees
// the directory made after the call began.
fs::path siteRoot;
fs::path serveDirectory() {
    return siteRoot / "serve";
}

// The tail is "NAME/1 <name> <password> <cc:Mail path> @EXPORT.DAT ...".
int serveNextExport(const std::string& tail) {
    std::istringstream words(tail);
    std::string word, path;
    for (int i = 0; i < 4 && words >> word; ++i) {
        path = word;
    }
    if (path.size() < 2 || path[1] != ':') {
        return 2;
    }
    // Undoes dosForm: "C:\tmp\x\serve\" becomes "/tmp/x/serve/".
    path = path.substr(2);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Returns within the first pass, so one run moves one file. Directory order is unspecified, so
    // exports need not leave in number order. The rename replaces an EXPORT.DAT already in the
    // current directory.
    for (const auto& entry : fs::directory_iterator(path)) {
        std::error_code error;
        fs::rename(entry.path(), "EXPORT.DAT", error);
        return error ? 3 : 0;
    }
    return 0;  // nothing waiting
}

gateway::control::RunContext makeSite(const std::string& self) {
    siteRoot = bench::makeSiteRoot("zv-outbound-bench-", {"IN", "IPARCEL", "PUBLIC", "serve"});
    std::ofstream(siteRoot / "PUBLIC" / "ZVCCMAIL.INI")
        << "cc:Mail-Post-Office-Name=HQ\r\ncc:Mail-Gateway-Name=MHSGATE\r\nSMF-version=71\r\n";
    // The literals are split after \xff because a hex escape takes in all hex digits that follow:
    // joined up, the "CC" of CCGATE would become part of the escape.
    std::ofstream(siteRoot / "PUBLIC" / "ZVCCMAIL.MAP") << "HQ\xff"
                                                           "CCGATE\xff"
                                                           "SALES\r\n";
    // The link's name is what makes main act as the utility. The absolute path is taken before
    // siteContext changes directory, as a relative argv[0] counts from the starting directory.
    fs::create_symlink(fs::absolute(self), siteRoot / "PUBLIC" / "EXPORT.EXE");

    gateway::control::RunContext context =
        bench::siteContext(siteRoot, "CCGATE", "SMF-71\n", serveDirectory());
    context.settings.gatewayName = "MHSGATE";
    context.settings.gatewayPassword = "pw";
    return context;
}

// Runs before each iteration because the utility moves the files away. Names run from 00000.DAT to
// 00999.DAT, and a file left from before is overwritten, so the number waiting stays at 1000. The
// 40 body lines come to 1510 bytes.
void prepareExports() {
    std::string text;
    for (int line = 0; line < 40; ++line) {
        text += "  A line of message text, number " + std::to_string(line) + ".\r\n";
    }
    for (int i = 0; i < kMessages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d.DAT", i);
        std::ofstream(serveDirectory() / name)
            << "Message:\r\nFrom: Jones, Ann\r\nDate: 3/15/96 10:30PM\r\n"
               "To: jsmith@SALES (John Smith) at MHSGATE\r\nCc: kim@EAST at MHSGATE\r\n"
               "Subject: Message "
            << i << "\r\nContents:\r\n\r\nText item: Text_1\r\n\r\n"
            << text;
    }
}

void clearQueues() {
    for (const char* dir : {"IN", "IPARCEL"}) {
        fs::remove_all(siteRoot / dir);
        fs::create_directories(siteRoot / dir);
    }
}

// Points at a local of runInSite while the benchmarks run and is null otherwise; both benchmarks
// dereference it unchecked.
gateway::control::RunContext* site = nullptr;

// The utility alone, serving the same 1000 exports (each run's EXPORT.DAT
// replaced by the next), then one run that finds none.
void BM_StartExportUtility1001Times(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepareExports();
        state.ResumeTiming();
        for (int i = 0; i <= kMessages; ++i) {
            int result =
                gateway::control::runUtility(*site, "EXPORT.EXE",
                                             "NAME/1 MHSGATE pw " + site->settings.ccMailPath +
                                                 " @EXPORT.DAT FILES/DETACH END/1 FORMAT/FAN");
            benchmark::DoNotOptimize(result);
        }
    }
}

void BM_OutboundPhase1000Messages(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        clearQueues();
        prepareExports();
        state.ResumeTiming();
        gateway::outbound::runOutboundPhase(*site);
    }
    // Counts what the last iteration left, since clearQueues empties IN before each one: 1000 when
    // each message leaves one entry there.
    auto delivered =
        std::distance(fs::directory_iterator(siteRoot / "IN"), fs::directory_iterator());
    state.counters["delivered"] = static_cast<double>(delivered);
}

BENCHMARK(BM_StartExportUtility1001Times)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutboundPhase1000Messages)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Tested before the benchmark library sees the arguments, because the utility's single
    // argument is a command tail and not a benchmark option.
    if (fs::path(argv[0]).filename() == "EXPORT.EXE") {
        return serveNextExport(argc > 1 ? argv[1] : "");
    }
    return bench::runInSite(argc, argv, makeSite, site, siteRoot);
}
