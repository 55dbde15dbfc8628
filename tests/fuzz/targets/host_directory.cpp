// A host user table received from a table-exchange partner: the input is the
// parcel, a line "==", then the partner list ZVCCMAIL.DA. The parcel is
// received from host SALES as the gateway receives it (compared with the
// copy kept of that host's table, the differences written for the cc:Mail
// directory, hosts of a level-2 partner propagated).
#include "gateway/dirsync/host_exchange.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(host_directory) {
    const fuzz::Site& site = fuzz::Site::get();
    const std::string pub = site.gatewayPublic();
    const auto parts = fuzz::splitInput(bytes, "\n==\n", 2);
    site.empty(pub);
    site.write(pub + "ZVCCMAIL.MAP",
               "ACCOUNTING\xFF"
               "CCMAIL\xFF"
               "OURS\r\n");
    site.write(pub + "ZVCCMAIL.DA", parts.size() > 1 ? parts[1] : "SALES 2\r\n");
    site.write("MAIL/GATES/CCMAIL/OPARCEL/TABLE", parts[0]);
    gateway::dirsync::receiveHostDirectory(site.context(), "TABLE", "SALES");
    site.empty("MAIL/GATES/CCMAIL/IN");
    site.empty("MAIL/GATES/CCMAIL/IPARCEL");
    site.resetLog();
}
