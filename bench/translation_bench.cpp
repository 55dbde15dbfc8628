// Address translation of large messages: an inbound message with 1000 To:
// recipients that are all Send-to: recipients (and, in the second case, 1000
// Copies-to: recipients that match none of them) over a 100-row mapping
// table with a host user store per row; an outbound message with 1000
// cc:Mail recipients looked up in the SMF-70 short-name stores.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gateway/addressing/address_translation.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/keyed_store.h"
#include "platform/dos_file.h"

namespace fs = std::filesystem;
using namespace zv;
using namespace zv::gateway;

namespace {

constexpr int kRows = 100;
constexpr int kRecipients = 1000;

// Builds the mapping table and its stores on disk when constructed and removes them when
// destroyed. A failed step aborts, so no timing is taken on a partial site.
struct Site {
    fs::path root;
    std::string directory;
    Site() {
        std::random_device seed;
        root = fs::temp_directory_path() / ("zvtrbench-" + std::to_string(seed()));
        fs::create_directories(root);
        // Ends in a slash because file names are appended to it directly.
        directory = root.string() + "/";
        std::string map;
        for (int row = 0; row < kRows; ++row) {
            std::string n = std::to_string(row);
            // Row 7 becomes PO7, H7 and WG7 with 0xFF bytes between them. The middle field is also
            // the name of the store file created next.
            map += "PO" + n + '\xFF' + "H" + n + '\xFF' + "WG" + n + "\r\n";
            store::KeyedStore hostStore;
            if (!hostStore.create(directory + "H" + n, store::kHostUserRecordLength)) {
                std::abort();  // no site to measure
            }
            // Steps by the number of rows, so store H7 gets users 7, 107, 207 and so on to 907,
            // ten in all. The recipient lists pair users and rows by the same i % kRows, which
            // puts a user's record in the store of the row the address names.
            for (int user = row; user < kRecipients; user += kRows) {
                std::string u = std::to_string(user);
                std::string record =
                    store::encodeHostUserRecord({"User" + u + ", Test", "TU" + u, true, true});
                if (!hostStore.put(record)) {
                    std::abort();
                }
            }
            hostStore.close();
        }
        platform::DosFile file = platform::createFile(directory + "ZVCCMAIL.MAP");
        if (!file.write(map)) {
            std::abort();
        }
    }
    ~Site() {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Site& site() {
    // Built on the first call and shared by all the benchmarks, then destroyed at normal program
    // exit.
    static Site instance;
    return instance;
}

// The inbound cases pass 71 and the outbound case 70. PO0 is also the first field of row 0 in the
// map.
addressing::TranslationSettings settings(int smfVersion) {
    return {"MHSGATE", "PO0", "GATE1", smfVersion};
}

// Without copies copiesTo stays empty, so the second loop below does nothing.
void translateInbound(benchmark::State& state, bool withCopies) {
    std::vector<std::string> to, copiesTo;
    for (int i = 0; i < kRecipients; ++i) {
        to.push_back("user" + std::to_string(i) + "@WG" + std::to_string(i % kRows));
        if (withCopies) {
            // These share the WG names of the To: list, but the stores hold no user called
            // "other", so the rows match while the names do not.
            copiesTo.push_back("other" + std::to_string(i) + "@WG" + std::to_string(i % kRows));
        }
    }
    for (auto _ : state) {
        // The lists are copied anew and the context rebuilt in each iteration, because both are
        // handed on as modifiable objects: a change made by one iteration must not reach the next.
        // The copying is part of the measured time.
        std::vector<std::string> toList = to, copiesList = copiesTo, sendTo = to;
        addressing::TranslationContext context(settings(71), site().directory, toList, copiesList,
                                               sendTo);
        // Adding up the results gives them a use, and DoNotOptimize then keeps the compiler from
        // dropping the work.
        std::size_t bytes = 0;
        std::string sender = "jsmith@SALES (smith, john)";
        bytes += addressing::toCcMailAddress(context, sender).size();
        for (std::string& address : toList) {
            bytes += addressing::listHasRecipient(context, sendTo, address);
            bytes += addressing::toCcMailAddress(context, address).size();
        }
        for (std::string& address : copiesList) {
            bytes += addressing::listHasRecipient(context, sendTo, address);
            bytes += addressing::toCcMailAddress(context, address).size();
        }
        for (std::string& address : sendTo) {
            // Translates just those Send-to addresses that neither list holds. Once toList is
            // found to have the address, the && skips the search of copiesList.
            if (!addressing::listHasRecipient(context, toList, address) &&
                !addressing::listHasRecipient(context, copiesList, address)) {
                bytes += addressing::toCcMailAddress(context, address).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_InboundThousandSendTo(benchmark::State& state) {
    translateInbound(state, false);
}
BENCHMARK(BM_InboundThousandSendTo)->Unit(benchmark::kMillisecond);

void BM_InboundThousandSendToAndCopies(benchmark::State& state) {
    translateInbound(state, true);
}
BENCHMARK(BM_InboundThousandSendToAndCopies)->Unit(benchmark::kMillisecond);

void BM_OutboundThousandSmf70(benchmark::State& state) {
    std::vector<std::string> recipients;
    for (int i = 0; i < kRecipients; ++i) {
        // Recipient 107 is "User107, Test at PO7": the name as written into store H7, and the
        // first field of row 7.
        recipients.push_back("User" + std::to_string(i) + ", Test at PO" +
                             std::to_string(i % kRows));
    }
    // One empty list serves as both the copies and the Send-to argument, so the recipients are the
    // only addresses in play.
    std::vector<std::string> none;
    for (auto _ : state) {
        addressing::TranslationContext context(settings(70), site().directory, recipients, none,
                                               none);
        std::size_t bytes = 0;
        for (const std::string& address : recipients) {
            bytes += addressing::toMhsAddress(context, address).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_OutboundThousandSmf70)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
