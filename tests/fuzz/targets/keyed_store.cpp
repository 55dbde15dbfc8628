// A keyed store pair as found on disk: the input is the index file, the data
// file and a list of operations, separated by lines "==". The store is opened
// and read whole, the operations are applied (f KEY: find, p KEY: put,
// r KEY: remove), then the store is checked and listed as zvtool does. A
// store that passed the check before the operations must pass it after them.
#include <algorithm>

#include "gateway/store/host_user_store.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/smf71_user_store.h"
#include "gateway/store/store_check.h"
#include "tests/fuzz/fuzz_target.h"
#include "tools/zvtool/zvtool.h"

using namespace zv;
using namespace zv::gateway::store;

namespace {

// Enough to walk every entry the largest input can hold.
constexpr std::uint32_t kMaxEntriesRead = 4096;
constexpr std::size_t kMaxOperations = 64;

// Applies the operations; on a store that passed its check, each put record
// is found under its key and a removed key is found no more.
void applyOperations(KeyedStore& keyed, std::string_view operations, bool sound) {
    std::string record;
    std::string found;
    std::size_t applied = 0;
    for (std::string_view line : fuzz::splitInput(operations, "\n", kMaxOperations)) {
        if (line.size() < 2 || ++applied > kMaxOperations) {
            continue;
        }
        const std::string_view key = line.substr(2);
        switch (line[0]) {
            case 'f':
                keyed.find(key, record);
                break;
            case 'p': {
                record.assign(keyed.recordLength(), '\0');
                std::copy_n(key.begin(), std::min<std::size_t>(key.size(), record.size()),
                            record.begin());
                if (keyed.put(record) && sound && !keyed.find(recordKey(record), found)) {
                    __builtin_trap();
                }
                break;
            }
            case 'r':
                if (keyed.remove(key) && sound && keyed.find(key, found)) {
                    __builtin_trap();
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

ZV_FUZZ_TARGET(keyed_store) {
    const fuzz::Site& site = fuzz::Site::get();
    const auto parts = fuzz::splitInput(bytes, "\n==\n", 3);
    site.write(site.gatewayPublic() + "HOST.ZVI", parts[0]);
    site.write(site.gatewayPublic() + "HOST.ZVD", parts.size() > 1 ? parts[1] : "");
    const std::string base = site.dos(site.gatewayPublic() + "HOST");

    KeyedStore keyed;
    if (keyed.open(base, true)) {
        std::string record;
        const std::uint32_t count = std::min(keyed.count(), kMaxEntriesRead);
        for (std::uint32_t i = 0; i < count && keyed.readAt(i, record); ++i) {
            decodeHostUserRecord(record);
            decodeSmf71UserRecord(record);
            keyed.find(recordKey(record), record);
        }
        keyed.close();
    }
    const bool sound = checkKeyedStore(base).faults.empty();
    std::string out;
    std::string err;
    tools::runZvtool({"store", "list", base}, out, err);
    if (parts.size() > 2 && keyed.open(base)) {
        applyOperations(keyed, parts[2], sound);
        keyed.close();
        // What the store's own operations do to a sound store leaves it sound.
        if (!checkKeyedStore(base).faults.empty() && sound) {
            __builtin_trap();
        }
    }
}
