// zvtool's command line: the family word, then the family's own words.
#include "tools/zvtool/zvtool.h"

#include "tools/zvtool/commands.h"

namespace zv::tools {

const char* const kUsage =
    "Usage: zvtool store list BASE            records in key order, fields decoded\n"
    "       zvtool store find BASE KEY        the record stored under KEY\n"
    "       zvtool store put BASE KEY [FIELD...]\n"
    "                                         store a record (replaces an equal key):\n"
    "                                           host user store (138):  FULLNAME [SHORTNAME "
    "[SEEN]]\n"
    "                                           SMF-71 store (288):     SMFNAME [FULLNAME [MARK]]\n"
    "                                           other stores:           KEY [TEXT]\n"
    "       zvtool store remove BASE KEY      delete the record stored under KEY\n"
    "       zvtool store check BASE           verify index order, prefixes, length,\n"
    "                                         free chain and inUse bytes\n"
    "       zvtool store create BASE host|smf71|LENGTH\n"
    "                                         make a new empty store\n"
    "       zvtool table list FILE            entries of a host user table\n"
    "       zvtool table check FILE           verify a host user table\n"
    "BASE is a store's path without extension (BASE.ZVI and BASE.ZVD; a given .ZVI or\n"
    ".ZVD is taken off); BASE and FILE may be host paths or DOS paths. Keys are\n"
    "compared without regard to ASCII letter case. Only put, remove and create\n"
    "change files.\n"
    "Exit status: 0 done, 1 faults found or key not found, 2 usage or open error.\n";

int runZvtool(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help" || args[0] == "help")) {
        out += kUsage;
        return kExitOk;
    }
    if (args.empty()) {
        err += kUsage;
        return kExitUsageOrOpen;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "store") {
        return storeCommand(rest, out, err);
    }
    if (args[0] == "table") {
        return tableCommand(rest, out, err);
    }
    err += "zvtool: unknown command \"" + args[0] + "\"\n";
    err += kUsage;
    return kExitUsageOrOpen;
}

}  // namespace zv::tools
