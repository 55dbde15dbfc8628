// The network file that ZV_NETWORK names, read as the NetWare layer reads
// it, then used: attach, login and the shares of every server it lists.
#include <cstdlib>

#include "platform/dos_file.h"
#include "platform/netware.h"
#include "platform/network_file.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(network_file) {
    const fuzz::Site& site = fuzz::Site::get();
    site.write("NETWORK", bytes);
    const platform::NetworkFile network = platform::readNetworkFile(site.host("NETWORK"));
    ::setenv("ZV_NETWORK", site.host("NETWORK").c_str(), 1);
    platform::resetNetworkForTesting();
    platform::networkFileProblems();
    std::size_t tried = 0;
    for (const platform::NetworkUser& user : network.users) {
        if (++tried > 8) {
            break;
        }
        int connection = 0;
        if (platform::attachToFileServer(user.server, &connection) == 0) {
            (void)platform::loginToFileServer(connection, user.name, user.password, false);
            platform::hostDirectoryOfShare(user.server, "SYS");
            (void)platform::fileExists("\\\\" + user.server + "\\SYS\\ZVCCMAIL.INI");
            platform::logoutFromFileServer(connection);
            platform::detachFromFileServer(connection);
        }
    }
    ::unsetenv("ZV_NETWORK");
    platform::resetNetworkForTesting();
}
