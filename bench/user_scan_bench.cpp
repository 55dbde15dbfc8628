// The cc:Mail user scan of one post office with 10,000 users: the first scan
// (every user added to the host store and table) and a second scan with the
// same export (every user verified), each timed against SQLite inserting the
// same 10,000 names one per transaction (WAL, synchronous=NORMAL) in the same
// run. Medians of five repetitions; the scan's console and log output go to
// /dev/null and the scratch directory. Also checks that the unchanged scan
// leaves the store and the table untouched (bytes and time stamps).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/random_names.h"
#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_context.h"
#include "gateway/dirsync/user_scan.h"
#include "gateway/store/keyed_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs one list of names through SQLite and through two scans in a row, the second working on what
// the first left on disk. main writes the input files once, and each round then removes the store,
// table and log files before it measures. The helpers return plain seconds and byte strings, from
// which main forms medians and ratios. The ratios are only printed; a finished run takes its exit
// code from the snapshot comparison.
constexpr int kUsers = 10000;
constexpr int kRepetitions = 5;

// Draws names until kUsers distinct ones are found, so duplicates cost extra draws but never
// shorten the list.
std::vector<std::string> makeNames(unsigned seed) {
    std::mt19937 random(seed);
    // Ordered by the store's own key comparison: two spellings the store holds to be one key count
    // as one name here. Otherwise the first scan would add fewer users than SQLite inserts.
    std::map<std::string, bool, bool (*)(const std::string&, const std::string&)> unique(
        [](const std::string& a, const std::string& b) {
            return zv::gateway::store::compareKeys(a, b) < 0;
        });
    std::vector<std::string> names;
    while (static_cast<int>(names.size()) < kUsers) {
        std::string name = zv::bench::randomName(random);
        if (unique.emplace(name, true).second) {
            names.push_back(name);  // in the post office's (random) order
        }
    }
    return names;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The time stamps stand beside the bytes so that a rewrite with identical content shows as well.
// last_write_time throws for an absent file, so a scan must have created all three before this is
// called.
std::string snapshot(const fs::path& publicDir) {
    std::string state;
    for (const char* name : {"HOSTA.ZVI", "HOSTA.ZVD", "HOSTA.TAB"}) {
        const fs::path path = publicDir / name;
        state += name + std::to_string(fs::last_write_time(path).time_since_epoch().count()) +
                 fileBytes(path);
    }
    return state;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each round gets its own database file, since the names of an earlier round would violate the
// primary key. Opening, creating the table and preparing the statement lie outside the measured
// time.
double sqliteInserts(const fs::path& dir, const std::vector<std::string>& names, int round) {
    const fs::path path = dir / ("base" + std::to_string(round) + ".db");
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE users(name TEXT PRIMARY KEY COLLATE NOCASE, short TEXT) "
                 "WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO users VALUES(?, ?)", -1, &insert, nullptr);
    const auto start = Clock::now();
    for (const std::string& name : names) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // SQLITE_STATIC makes SQLite keep the pointer without copying; the names outlive each
        // step, so the bytes stay valid.
        sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, name.data(), 8, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "sqlite insert failed\n");
            std::abort();
        }
        // A stepped statement refuses new bindings until it is reset, so this must come before the
        // next name is bound.
        sqlite3_reset(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double elapsed = seconds(Clock::now() - start);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return elapsed;
}

// Sorts its own copy, so the caller's order stays. Five values give index 2, the third smallest;
// an even count would give the upper of the middle two. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("zvscanbench-" + std::to_string(std::random_device()()));
    const fs::path publicDir = dir / "PUBLIC";
    fs::create_directories(publicDir);
    const std::vector<std::string> names = makeNames(7);
    {
        // The block closes the export file, so all of its text is on disk before the first scan
        // reads it.
        std::ofstream exportFile(publicDir / "ZVCCMAIL.EXP", std::ios::binary);
        for (const std::string& name : names) {
            exportFile << "Name: " << name << "\r\nLocn: L\r\nAddr: SALESPO\r\nCmts:\r\n\r\n";
        }
        // The three fields, parted by 0xFF bytes, are the same three names the scans are called
        // with. The hex escapes end where they do because H and S are not hex digits; a field
        // starting with A to F would need a split literal.
        std::ofstream(publicDir / "ZVCCMAIL.MAP", std::ios::binary)
            << "SALESPO\xFFHOSTA\xFFSALES\r\n";
    }
    zv::gateway::control::RunContext context;
    context.gatewayDirectory = dir.string() + "/";
    zv::common::setSettingsDirectory(context.publicDirectory());
    zv::gateway::control::setLogGatewayDirectory(context.gatewayDirectory);
    // From here on standard output is discarded, which is why the results are printed to stderr.
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }

    std::vector<double> first, second, baseline;
    bool untouched = true;
    for (int round = 0; round < kRepetitions; ++round) {
        // Without this, the rounds after the first would time a first scan over a store already
        // filled. Removing a file that is not there is no error, as in round 0.
        for (const char* name : {"HOSTA.ZVI", "HOSTA.ZVD", "HOSTA.TAB", "ZVCCMAIL.LOG"}) {
            fs::remove(publicDir / name);
        }
        baseline.push_back(sqliteInserts(dir, names, round));
        auto start = Clock::now();
        zv::gateway::dirsync::scanPostOffice(context, "SALESPO", "HOSTA", "SALES");
        first.push_back(seconds(Clock::now() - start));
        // Taken between the two timed stretches, so reading the files counts towards neither.
        const std::string before = snapshot(publicDir);
        start = Clock::now();
        zv::gateway::dirsync::scanPostOffice(context, "SALESPO", "HOSTA", "SALES");
        second.push_back(seconds(Clock::now() - start));
        // Once false it stays false, and later rounds skip the second snapshot.
        untouched = untouched && snapshot(publicDir) == before;
    }
    zv::gateway::control::closeLog();
    const double base = median(baseline);
    std::fprintf(stderr,
                 "user scan of %d users, medians of %d runs:\n"
                 "  SQLite, one insert per transaction: %8.3f s\n"
                 "  first scan:                         %8.3f s  (%.2fx SQLite, target 5x)\n"
                 "  unchanged second scan:              %8.3f s  (%.2fx SQLite, target 3x)\n"
                 "  unchanged scan wrote nothing to the store or table: %s\n",
                 kUsers, kRepetitions, base, median(first), median(first) / base, median(second),
                 median(second) / base, untouched ? "yes" : "NO");
    std::error_code ignored;
    // The error_code form does not throw on a file system error, so a failed cleanup leaves the
    // exit code as it is.
    fs::remove_all(dir, ignored);
    return untouched ? 0 : 1;
}
