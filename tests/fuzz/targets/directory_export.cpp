// The post office's directory export ZVCCMAIL.EXP (what EXPORT.EXE
// DIRECTORY writes) read by the user scan for post office ACCOUNTING into
// host CCMAIL's store and table, starting from none, then once more on what
// the first pass made; the store and the table must pass their checks after
// each pass.
#include "gateway/dirsync/user_scan.h"
#include "gateway/store/store_check.h"
#include "gateway/store/table_check.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(directory_export) {
    const fuzz::Site& site = fuzz::Site::get();
    const std::string pub = site.gatewayPublic();
    site.empty(pub);
    site.write(pub + "ZVCCMAIL.MAP",
               "ACCOUNTING\xFF"
               "CCMAIL\xFF"
               "OURS\r\n");
    for (int pass = 0; pass < 2; ++pass) {
        site.write(pub + gateway::dirsync::kDirectoryExportFile, bytes);
        gateway::dirsync::scanPostOffice(site.context(), "ACCOUNTING", "CCMAIL", "OURS");
        // Whatever the export says, the store and the table stay sound.
        if (!gateway::store::checkKeyedStore(site.dos(pub + "CCMAIL")).faults.empty() ||
            !gateway::store::checkHostUserTable(site.dos(pub + "CCMAIL.TAB")).faults.empty()) {
            __builtin_trap();
        }
    }
    site.empty("MAIL/GATES/CCMAIL/IN");
    site.empty("MAIL/GATES/CCMAIL/IPARCEL");
    site.resetLog();
}
