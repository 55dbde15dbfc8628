// zvtool table ...: list and check a host user table, opened read-only.
#include "gateway/store/host_user_table.h"
#include "gateway/store/table_check.h"
#include "platform/dos_file.h"
#include "tools/zvtool/commands.h"
#include "tools/zvtool/record_text.h"
#include "tools/zvtool/zvtool.h"

namespace zv::tools {

namespace {

namespace store = gateway::store;

// Carries out the two table subcommands. Listing opens the file itself and reads its entries by
// index; checking hands the path to the store's checker, which reports whether the file opened,
// how many entries it has and what is wrong. Both append their report to out and return the exit
// code, and both answer a file that does not open with the same message on err and exit code 2.
int cannotOpen(std::string& err, const std::string& path) {
    err += "zvtool: cannot open the table " + path + "\n";
    return kExitUsageOrOpen;
}

int listTable(const std::string& path, std::string& out, std::string& err) {
    platform::DosFile table =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone);
    if (!table.isOpen()) {
        return cannotOpen(err, path);
    }
    const std::uint32_t count = store::tableEntryCount(table);
    out += "# " + path + ": " + std::to_string(count) + " entries\n";
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto entry = store::readTableEntry(table, i);
        // An entry that cannot be read ends the listing early with exit code 0, so fewer lines may
        // follow than the heading counted.
        if (!entry) {
            break;
        }
        out += describeTableEntry(*entry) + "\n";
    }
    return kExitOk;
}

int checkTable(const std::string& path, std::string& out, std::string& err) {
    const store::TableCheckResult result = store::checkHostUserTable(path);
    if (!result.opened) {
        return cannotOpen(err, path);
    }
    for (const auto& fault : result.faults) {
        out += path + ": " + fault + "\n";
    }
    // The summary follows the fault lines: 3 entries with 2 faults end in "3 entries, 2 fault(s)"
    // and exit code 1.
    out += path + ": " + std::to_string(result.entries) + " entries, " +
           (result.faults.empty() ? std::string("no faults")
                                  : std::to_string(result.faults.size()) + " fault(s)") +
           "\n";
    return result.faults.empty() ? kExitOk : kExitFaultOrNotFound;
}

}  // namespace

int tableCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() == 2 && args[0] == "list") {
        return listTable(args[1], out, err);
    }
    if (args.size() == 2 && args[0] == "check") {
        return checkTable(args[1], out, err);
    }
    return usageError(err, "table takes list FILE or check FILE");
}

}  // namespace zv::tools
