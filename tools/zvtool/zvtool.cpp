// zvtool's command line: --help, --version, or the family word and then the
// family's own words.
#include "tools/zvtool/zvtool.h"

#include "common/command_help.h"
#include "tools/zvtool/commands.h"

namespace zv::tools {

// Turns the argument list into one call. A lone help or version word is answered here; otherwise
// the first word picks a handler from a table, the remaining words go to it, and its return value
// becomes the exit code. An empty command line or an unknown word ends as a usage error, which
// carries only the short syntax text, while help prints that text followed by the long one.
const char* const kUsage =
    "Usage: zvtool queue GATEWAY-DIR [-v]\n"
    "       zvtool show FILE\n"
    "       zvtool check GATEWAY-DIR\n"
    "       zvtool store list|check BASE | store find|remove BASE KEY\n"
    "       zvtool store put BASE KEY [FIELD...]\n"
    "       zvtool store create BASE host|smf71|LENGTH\n"
    "       zvtool table list|check FILE\n"
    "       zvtool --help | --version\n";

// Printed directly after kUsage, hence the blank line at its start. Doubled backslashes and
// escaped quotes make some source lines wider than what they print, so columns must be judged by
// the printed text.
const char* const kHelp =
    "\n"
    "Looks at what a cc:Mail gateway keeps: its queues, its message files, the\n"
    "whole installation, its keyed stores and host user tables.\n"
    "\n"
    "Queues and messages (read-only; nothing a gateway holds is locked):\n"
    "  queue GATEWAY-DIR [-v]  one line per message waiting in OUT\\ for the post\n"
    "                          office, parked in OUT\\ as *.DIR, waiting in IN\\\n"
    "                          for MHS: file, age, size, sender -> first\n"
    "                          recipient and how many more, subject, parcels;\n"
    "                          -v: every recipient. A file its writer holds is\n"
    "                          \"busy\", a file that is no message \"damaged\";\n"
    "                          work files (*.$$$) are counted\n"
    "  show FILE               an SMF message or a cc:Mail export file decoded:\n"
    "                          header, recipients, parcels with names and\n"
    "                          sizes, text\n"
    "  check GATEWAY-DIR       the tree and its MAIL.FLG files, the settings,\n"
    "                          the post office path, the mapping and partner\n"
    "                          tables, the installed programs, every store and\n"
    "                          table in PUBLIC\\, the mail root (MAIL or MV), the\n"
    "                          network file (ZV_NETWORK): one line per problem\n"
    "                          with what to do. Passwords are never shown\n"
    "\n"
    "Stores and tables (only put, remove and create change files):\n"
    "  store list BASE         records in key order, fields decoded\n"
    "  store find BASE KEY     the record stored under KEY\n"
    "  store put BASE KEY [FIELD...]\n"
    "                          store a record (replaces an equal key):\n"
    "                            host user store (138): FULLNAME [SHORTNAME [SEEN]]\n"
    "                            SMF-71 store (288):    SMFNAME [FULLNAME [MARK]]\n"
    "                            other stores:          KEY [TEXT]\n"
    "  store remove BASE KEY   delete the record stored under KEY\n"
    "  store check BASE        verify index order, prefixes, length, free chain\n"
    "                          and inUse bytes\n"
    "  store create BASE host|smf71|LENGTH\n"
    "                          make a new empty store\n"
    "  table list FILE         entries of a host user table\n"
    "  table check FILE        verify a host user table\n"
    "\n"
    "GATEWAY-DIR is a gateway's directory (MHS\\MAIL\\GATES\\NAME). BASE is a\n"
    "store's path without extension (BASE.ZVI and BASE.ZVD; a given .ZVI or .ZVD\n"
    "is taken off). Paths may be host paths or DOS paths; ZV_DRIVES maps the\n"
    "drive letters. Keys are compared without regard to ASCII letter case.\n"
    "\n"
    "Exit codes: 0 done (check: all is well), 1 problems or faults found, key\n"
    "not found, file damaged, 2 usage error or a file that cannot be opened.\n";

// Returns the exit code so that a caller can report and leave in one statement. It appends to err,
// keeping what is already there.
int usageError(std::string& err, const std::string& problem) {
    err += common::usageErrorText("zvtool", problem, kUsage);
    return kExitUsageOrOpen;
}

int runZvtool(const std::vector<std::string>& args, std::string& out, std::string& err) {
    // This test has to come first, because everything below reads args[0] and steps one past
    // args.begin(), neither of which an empty list allows.
    if (args.empty()) {
        return usageError(err, "");
    }
    // Help counts only as the whole command: "help" alone prints to out with exit code 0, while
    // "help store" falls through to the family table and ends as an unknown command.
    if (args.size() == 1 && (common::isHelpWord(args[0], true) || args[0] == "help")) {
        out += std::string(kUsage) + kHelp;
        return kExitOk;
    }
    if (args.size() == 1 && common::isVersionWord(args[0])) {
        out += common::versionText("zvtool");
        return kExitOk;
    }
    // The family word is taken off, so a handler counts from its own first word: "table list F"
    // reaches tableCommand as the two words list and F.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    struct Family {
        const char* word;
        int (*run)(const std::vector<std::string>&, std::string&, std::string&);
    };
    // A new family needs a row here with the same signature, and separately its lines in kUsage
    // and kHelp, which are not built from this table. The comparison below is exact, so "Table"
    // does not match.
    static const Family families[] = {{"queue", queueCommand},
                                      {"show", showCommand},
                                      {"check", checkCommand},
                                      {"store", storeCommand},
                                      {"table", tableCommand}};
    for (const Family& family : families) {
        if (args[0] == family.word) {
            return family.run(rest, out, err);
        }
    }
    return usageError(err, "unknown command \"" + args[0] + "\"");
}

}  // namespace zv::tools
