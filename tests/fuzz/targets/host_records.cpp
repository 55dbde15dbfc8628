// The MHS host's shared tables as found in the mail root's PUBLIC\: the
// input is NETDIR.TAB, a line "==", then NETMGR.QUE. The gateway's host is
// looked up and registered in both, the way installation does it, and
// looked up again.
#include "mhs/host_registration.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(host_records) {
    const fuzz::Site& site = fuzz::Site::get();
    const auto parts = fuzz::splitInput(bytes, "\n==\n", 2);
    site.write("MAIL/PUBLIC/NETDIR.TAB", parts[0]);
    site.write("MAIL/PUBLIC/NETMGR.QUE", parts.size() > 1 ? parts[1] : "");
    const std::string mailRoot = site.context().mailRoot;

    mhs::findNetdirEntry(mailRoot, mhs::kHostEntryType, "CCMAIL");
    mhs::findNetmgrSlot(mailRoot, "CCMAIL");
    std::string host = "ccmail";
    mhs::registerHost(mailRoot, host, "cc:Mail gateway");
    mhs::findNetdirEntry(mailRoot, mhs::kHostEntryType, "CCMAIL");
    mhs::findNetmgrSlot(mailRoot, "CCMAIL");
    (void)mhs::writeNetmgrSlot(mailRoot, mhs::netmgrGatewaySlot("SECOND", 0));
    (void)mhs::addNetdirEntry(mailRoot, mhs::netdirHostEntry("SECOND", "another"));
}
