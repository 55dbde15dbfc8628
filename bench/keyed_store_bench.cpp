// The keyed store measured against SQLite in the same run: find on a store of
// 100,000 records against a prepared point lookup (WAL), and 10,000 puts of
// random keys into an empty store against one insert per transaction (WAL,
// synchronous=NORMAL). Both sides hold the same 138-byte host user records
// under the same keys, compared without regard to case. The same find and
// put again with 10,000 keys that all begin with "User" ("User 00001" ..
// "User 10000", put in random order), where the 4-byte index prefixes
// cannot tell the keys apart. The ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/random_names.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/keyed_store.h"

namespace {

using zv::gateway::store::compareKeys;
using zv::gateway::store::KeyedStore;

// Loads identical records into a KeyedStore and an SQLite table, times lookups and inserts on
// each, and compares the times. Key lists come from the make functions and turn into records
// through recordFor. The find benchmarks share FindData objects that are built at first use and
// kept for the whole process, while the put benchmarks create an empty store or database in every
// iteration. RatioReporter picks up the time of each benchmark as it is reported and prints the
// ratios once all have run.
constexpr int kFindRecords = 100000;
constexpr int kPutRecords = 10000;
constexpr int kSharedPrefixRecords = 10000;

// "Surname, Given": random letters, so that key prefixes vary as real names do.
std::vector<std::string> makeKeys(int count, unsigned seed) {
    // A fixed seed gives the same engine sequence in every run.
    std::mt19937 random(seed);
    // Ordering by compareKeys makes names that the store treats as equal count as one, and leaves
    // the result in the store's own key order.
    std::map<std::string, std::string, bool (*)(const std::string&, const std::string&)> unique(
        [](const std::string& a, const std::string& b) { return compareKeys(a, b) < 0; });
    // A repeated name does not grow the map, so the loop draws until there are `count` distinct
    // keys.
    while (static_cast<int>(unique.size()) < count) {
        std::string key = zv::bench::randomName(random);
        unique.emplace(key, key);
    }
    std::vector<std::string> keys;
    for (auto& [key, unused] : unique) {
        keys.push_back(key);
    }
    return keys;  // in key order
}

// "User 00001" .. "User 10000", in key order.
std::vector<std::string> makeSharedPrefixKeys(int count) {
    std::vector<std::string> keys;
    char text[16];
    for (int k = 1; k <= count; ++k) {
        // Zero padding makes text order match number order: "User 00002" sorts before "User
        // 00010", where unpadded numbers would not.
        std::snprintf(text, sizeof text, "User %05d", k);
        keys.push_back(text);
    }
    return keys;
}

// Both sides take their record bytes from here. The second field is the key's first 8 characters
// at most, so "User 00001" gives "User 000".
std::string recordFor(const std::string& key) {
    return zv::gateway::store::encodeHostUserRecord({key, key.substr(0, 8), false, false});
}

// Owns a randomly named directory and deletes it with its contents when destroyed. Declare it
// before whatever keeps files open in it, so that it is destroyed last. A copy would delete the
// same directory.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        path_ = std::filesystem::temp_directory_path() /
                ("zvbench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

sqlite3* openSqlite(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    // In WAL mode, synchronous=NORMAL leaves out the sync at each commit and syncs at checkpoints.
    // A negative cache_size counts KiB, so this is 64 MiB.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536;",
                 nullptr, nullptr, nullptr);
    // WITHOUT ROWID keeps the record in the primary key's own tree, so a lookup by name needs one
    // search. NOCASE ignores case for ASCII letters only.
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS users(name TEXT PRIMARY KEY COLLATE NOCASE, "
                 "record BLOB) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    return db;
}

// The caller owns the statement and must finalize it before closing the database. An SQL error
// ends the program.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    return statement;
}

// Runs one insert in whatever transaction is open; without one, SQLite commits it by itself. False
// means the step failed, for instance on a duplicate key.
bool sqliteInsert(sqlite3* db, sqlite3_stmt* insert, const std::string& key) {
    const std::string record = recordFor(key);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the key has to stay alive
    // through the step. The record is copied instead.
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(insert) == SQLITE_DONE;
    // A statement must be reset before it can be bound and run again. The outcome was saved first.
    sqlite3_reset(insert);
    (void)db;
    return ok;
}

// A find data set, built once (the store in key order, one append after
// another; SQLite in one transaction).
struct FindData {
    // Declared first and so destroyed last, after the destructor has closed the database and the
    // store member is gone.
    ScratchDirectory dir;
    std::vector<std::string> keys;  // in random lookup order
    KeyedStore store;
    sqlite3* db = nullptr;

    explicit FindData(std::vector<std::string> sortedKeys) : keys(std::move(sortedKeys)) {
        if (!store.create(dir.file("FIND"), zv::gateway::store::kHostUserRecordLength)) {
            std::abort();
        }
        // The keys are still sorted here; they are shuffled only once both sides are loaded.
        for (const auto& key : keys) {
            std::string record = recordFor(key);
            if (!store.put(record)) {
                std::abort();
            }
        }
        db = openSqlite(dir.file("find.db"));
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = prepare(db, "INSERT INTO users VALUES(?, ?)");
        for (const auto& key : keys) {
            sqliteInsert(db, insert, key);
        }
        // An unfinalized statement would make the sqlite3_close in the destructor fail.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Both find loops walk this one list, so they look up the same keys in the same random
        // order.
        std::shuffle(keys.begin(), keys.end(), std::mt19937(2));
    }
    ~FindData() { sqlite3_close(db); }
};

// 100,000 random names.
FindData& findData() {
    // Built on the first call and reused when the library calls a benchmark again with more
    // iterations. The callers fetch it before their timed loop starts, so the build is not
    // measured.
    static FindData data(makeKeys(kFindRecords, 1));
    return data;
}

// 10,000 names sharing their first four characters.
FindData& sharedPrefixFindData() {
    static FindData data(makeSharedPrefixKeys(kSharedPrefixRecords));
    return data;
}

// Walks the shuffled keys and starts over at the end, so any number of iterations works. Every key
// was loaded, so a miss stops the benchmark with an error instead of timing failed lookups.
void storeFind(benchmark::State& state, FindData& data) {
    std::string record;
    std::size_t next = 0;
    for (auto _ : state) {
        if (!data.store.find(data.keys[next], record)) {
            state.SkipWithError("key not found");
            break;
        }
        benchmark::DoNotOptimize(record.data());
        next = (next + 1) % data.keys.size();
    }
}

void sqliteFind(benchmark::State& state, FindData& data) {
    sqlite3_stmt* select = prepare(data.db, "SELECT record FROM users WHERE name = ?");
    std::size_t next = 0;
    std::string record;
    for (auto _ : state) {
        const std::string& key = data.keys[next];
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW) {
            state.SkipWithError("key not found");
            break;
        }
        // Copies the blob out, because the column pointer is valid only until the statement is
        // stepped, reset or finalized.
        record.assign(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        benchmark::DoNotOptimize(record.data());
        // Without the reset, binding the next key would be refused.
        sqlite3_reset(select);
        next = (next + 1) % data.keys.size();
    }
    sqlite3_finalize(select);
}

void BM_StoreFind(benchmark::State& state) {
    storeFind(state, findData());
}
BENCHMARK(BM_StoreFind);

// The gateway's own pattern: open the store, one find, close (nothing cached).
void BM_StoreOpenFindClose(benchmark::State& state) {
    FindData& data = findData();
    const std::string base = data.dir.file("FIND");
    std::string record;
    std::size_t next = 0;
    for (auto _ : state) {
        // Declared inside the loop, so its construction and destruction are timed along with the
        // open and the find.
        KeyedStore store;
        if (!store.open(base) || !store.find(data.keys[next], record)) {
            state.SkipWithError("key not found");
            break;
        }
        benchmark::DoNotOptimize(record.data());
        next = (next + 1) % data.keys.size();
    }
}
BENCHMARK(BM_StoreOpenFindClose);

void BM_SqliteFind(benchmark::State& state) {
    sqliteFind(state, findData());
}
BENCHMARK(BM_SqliteFind);

void BM_StoreFindSharedPrefix(benchmark::State& state) {
    storeFind(state, sharedPrefixFindData());
}
BENCHMARK(BM_StoreFindSharedPrefix);

void BM_SqliteFindSharedPrefix(benchmark::State& state) {
    sqliteFind(state, sharedPrefixFindData());
}
BENCHMARK(BM_SqliteFindSharedPrefix);

const std::vector<std::string>& putKeys() {
    // Made once, so the store and SQLite receive the same keys in the same order. The shuffle is
    // needed because makeKeys returns them sorted.
    static const std::vector<std::string> keys = [] {
        auto shuffled = makeKeys(kPutRecords, 3);
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(4));
        return shuffled;
    }();
    return keys;
}

const std::vector<std::string>& sharedPrefixPutKeys() {
    static const std::vector<std::string> keys = [] {
        auto shuffled = makeSharedPrefixKeys(kSharedPrefixRecords);
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
        return shuffled;
    }();
    return keys;
}

// One iteration: a put of every key, in the given order, into an empty store.
void storePut(benchmark::State& state, const std::vector<std::string>& keys) {
    for (auto _ : state) {
        state.PauseTiming();
        ScratchDirectory dir;
        KeyedStore store;
        if (!store.create(dir.file("PUT"), zv::gateway::store::kHostUserRecordLength)) {
            std::abort();
        }
        // The records are encoded while the clock is paused, so the loop below times the puts
        // alone.
        std::vector<std::string> records;
        for (const auto& key : keys) {
            records.push_back(recordFor(key));
        }
        state.ResumeTiming();
        for (auto& record : records) {
            if (!store.put(record)) {
                state.SkipWithError("put failed");
                break;
            }
        }
        // Closing the store is kept out of the measured time.
        state.PauseTiming();
        store.close();
        state.ResumeTiming();
    }
    // Yields a rate per key: 3 iterations over 10,000 keys count as 30,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

// One iteration: an insert of every key, each in its own transaction.
void sqliteInsert(benchmark::State& state, const std::vector<std::string>& keys) {
    // Overloads the single-row sqliteInsert above; the argument types decide which one is called.
    for (auto _ : state) {
        state.PauseTiming();
        ScratchDirectory dir;
        sqlite3* db = openSqlite(dir.file("put.db"));
        // BEGIN and COMMIT are prepared too, so the loop steps ready statements and parses no SQL.
        sqlite3_stmt* begin = prepare(db, "BEGIN");
        sqlite3_stmt* commit = prepare(db, "COMMIT");
        sqlite3_stmt* insert = prepare(db, "INSERT INTO users VALUES(?, ?)");
        state.ResumeTiming();
        for (const auto& key : keys) {
            sqlite3_step(begin);
            sqlite3_reset(begin);
            if (!sqliteInsert(db, insert, key)) {
                state.SkipWithError("insert failed");
                // Leaves the transaction open; closing the connection rolls it back.
                break;
            }
            sqlite3_step(commit);
            sqlite3_reset(commit);
        }
        state.PauseTiming();
        // All three have to be finalized before the close, which otherwise returns an error and
        // leaves the connection open.
        sqlite3_finalize(begin);
        sqlite3_finalize(commit);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

void BM_StorePut10k(benchmark::State& state) {
    storePut(state, putKeys());
}
// Runs for at least 2 seconds. The SQLite partner must use the same unit, since the ratio divides
// the two reported figures as they stand.
BENCHMARK(BM_StorePut10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SqliteInsert10k(benchmark::State& state) {
    sqliteInsert(state, putKeys());
}
BENCHMARK(BM_SqliteInsert10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StorePutSharedPrefix10k(benchmark::State& state) {
    storePut(state, sharedPrefixPutKeys());
}
BENCHMARK(BM_StorePutSharedPrefix10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SqliteInsertSharedPrefix10k(benchmark::State& state) {
    sqliteInsert(state, sharedPrefixPutKeys());
}
BENCHMARK(BM_SqliteInsertSharedPrefix10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console table, then each store-to-SQLite ratio of time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median counts, else the one run.
        for (const Run& run : runs) {
            // The bare function name, without suffixes such as the minimum time, so it matches the
            // names that Finalize looks up.
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Single runs overwrite one another until a median arrives; from then on the name is
            // in medians_ and only another median can replace the value. Runs without iterations
            // carry no time and are passed over.
            if ((median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) &&
                run.iterations > 0) {
                perIteration_[name] = run.GetAdjustedRealTime();
                if (median) {
                    medians_.insert(name);
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The last argument is the highest ratio that still counts as met: 2 for finds, 5 for
        // puts.
        ratio("find", "BM_StoreFind", "BM_SqliteFind", 2.0);
        ratio("put", "BM_StorePut10k", "BM_SqliteInsert10k", 5.0);
        ratio("find, shared prefix", "BM_StoreFindSharedPrefix", "BM_SqliteFindSharedPrefix", 2.0);
        ratio("put, shared prefix", "BM_StorePutSharedPrefix10k", "BM_SqliteInsertSharedPrefix10k",
              5.0);
    }

  private:
    std::map<std::string, double> perIteration_;  // in each benchmark's own time unit
    std::set<std::string> medians_;
    void ratio(const char* what, const std::string& ours, const std::string& theirs,
               double target) {
        const auto a = perIteration_.find(ours);
        const auto b = perIteration_.find(theirs);
        // A benchmark left out by a filter has no entry, so its ratio is silently omitted. The
        // last test prevents a division by zero.
        if (a == perIteration_.end() || b == perIteration_.end() || b->second <= 0) {
            return;
        }
        // Below 1 the store is faster. For example, 300 against 200 gives 1.50, which meets a
        // target of 2.0.
        const double value = a->second / b->second;
        std::printf("%s: KeyedStore / SQLite = %.2f (target at most %.1f): %s\n", what, value,
                    target, value <= target ? "met" : "NOT met");
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever is left over is unknown and ends the
    // program with code 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    // Passing the reporter replaces the default console one. A missed target shows only in the
    // printed text; the exit code stays 0.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
