// The post office's directory export ZVCCMAIL.EXP (what EXPORT.EXE
// DIRECTORY writes) read by the user scan for post office ACCOUNTING into
// host CCMAIL's store and table, starting from none, then once more on what
// the first pass made.
#include "gateway/dirsync/user_scan.h"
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
    }
    site.empty("MAIL/GATES/CCMAIL/IN");
    site.empty("MAIL/GATES/CCMAIL/IPARCEL");
    site.resetLog();
}
