// The inbound phase against the cost of starting the import utility: 1000
// queued 4 KB messages handled by scanInboundQueue beside 1000 bare starts of
// the same utility, and one message with 1000 To: recipients that are all
// Send-to: recipients, with a mapping table of 100 rows. This program is also
// the utility: started as IMPORT.EXE it ends at once with exit code 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/mail_bench_site.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_context.h"
#include "gateway/control/utility_runner.h"
#include "gateway/inbound/inbound_queue.h"

namespace fs = std::filesystem;
using namespace zv;

namespace {

constexpr int kMessages = 1000;
constexpr int kRecipients = 1000;

fs::path siteRoot;

gateway::control::RunContext makeSite(const std::string& self) {
    siteRoot = bench::makeSiteRoot("zv-inbound-bench-",
                                   {"IN", "OUT", "OPARCEL", "IPARCEL", "PUBLIC", "po"});
    std::ofstream(siteRoot / "PUBLIC" / "ZVCCMAIL.INI")
        << "cc:Mail-Post-Office-Name=HQ\r\ncc:Mail-Gateway-Name=MHSGATE\r\n";
    std::ofstream map(siteRoot / "PUBLIC" / "ZVCCMAIL.MAP", std::ios::binary);
    for (int row = 1; row <= 100; ++row) {
        char line[64];
        std::snprintf(line, sizeof line, "PO%03d\xffHOST%03d\xffWG%03d\r\n", row, row, row);
        map << line;
    }
    map.close();
    fs::create_symlink(fs::absolute(self), siteRoot / "PUBLIC" / "IMPORT.EXE");

    gateway::control::RunContext context =
        bench::siteContext(siteRoot, "ZVGATE", "\x03\n", siteRoot / "po");
    context.settings.postOfficeName = "HQ";
    context.settings.postOfficePassword = "pw";
    return context;
}

void queueMessages() {
    std::string body;
    while (body.size() < 4000) {
        body += "A line of message text that fills the body to four kilobytes.\r\n";
    }
    for (int i = 0; i < kMessages; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%07d", i);
        std::ofstream(siteRoot / "OUT" / name, std::ios::binary)
            << "\x03\nTo: ann@WG001\nSend-to: ann@WG001\nFrom: jones@SALES (Jones, Bob)\n"
               "Subject: Message "
            << i << "\nDate: 12 Jan 96 10:30\n\n"
            << body;
    }
}

// Ten addresses a line, so the header keeps to its 1000 lines.
std::string addressField(const char* name) {
    std::string field = name;
    for (int i = 0; i < kRecipients; ++i) {
        char address[32];
        std::snprintf(address, sizeof address, "u%d@WG%03d", i, i % 100 + 1);
        field += i == 0 ? " " : (i % 10 == 0 ? ",\n " : ", ");
        field += address;
    }
    return field + "\n";
}

void queueLargeList() {
    std::ofstream(siteRoot / "OUT" / "L0000001", std::ios::binary)
        << "\x03\n"
        << addressField("To:") << addressField("Send-to:")
        << "From: jones@SALES\nSubject: Many\n\nBody\r\n";
}

gateway::control::RunContext* site = nullptr;

void BM_StartImportUtility1000Times(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            int result = gateway::control::runUtility(
                *site, "IMPORT.EXE", "NAME/1 HQ pw " + site->settings.ccMailPath + " @INPUT.DAT");
            benchmark::DoNotOptimize(result);
        }
    }
}

void BM_InboundPhase1000Messages(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        queueMessages();
        state.ResumeTiming();
        gateway::inbound::scanInboundQueue(*site);
    }
}

// Includes one start of the utility (see the benchmark above for its cost).
void BM_InboundMessageWith1000Recipients(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        queueLargeList();
        state.ResumeTiming();
        gateway::inbound::scanInboundQueue(*site);
    }
}

BENCHMARK(BM_StartImportUtility1000Times)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InboundPhase1000Messages)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InboundMessageWith1000Recipients)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (fs::path(argv[0]).filename() == "IMPORT.EXE") {
        return 0;
    }
    return bench::runInSite(argc, argv, makeSite, site, siteRoot);
}
