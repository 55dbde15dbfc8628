// A received SMF-71 directory update: the input is the parcel in OPARCEL\,
// applied to an empty ZVCC71 store, then applied once more on the store the
// first pass left (the second pass verifies what the first one added); the
// store must pass its check after both.
#include "gateway/dirsync/smf71_update.h"
#include "gateway/store/store_check.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(smf71_update) {
    const fuzz::Site& site = fuzz::Site::get();
    const std::string pub = site.gatewayPublic();
    for (const char* name : {"ZVCC71.ZVI", "ZVCC71.ZVD", "ZVCCMAIL.IMP"}) {
        site.remove(pub + name);
    }
    site.write("MAIL/GATES/CCMAIL/OPARCEL/UPD", bytes);
    gateway::dirsync::applySmf71Update(site.context(), "UPD");
    gateway::dirsync::applySmf71Update(site.context(), "UPD");
    // Whatever the update says, the store it was applied to stays sound.
    if (!gateway::store::checkKeyedStore(site.dos(pub + "ZVCC71")).faults.empty()) {
        __builtin_trap();
    }
    site.empty("MAIL/GATES/CCMAIL/IN");
    site.empty("MAIL/GATES/CCMAIL/IPARCEL");
    site.resetLog();
}
