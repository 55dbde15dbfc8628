// A host user table HOST.TAB as found on disk: the input is the table, then
// (behind a line "==") a list of operations: p KIND NAME puts a user entry,
// r NAME removes one, f NAME looks a short name up. The operations are
// applied to the file in place and to the in-memory image of it, which must
// end up with the same bytes; a unique short name is made for the first
// users, and the table is checked and listed as zvtool does. A table that
// passed the check before the operations must pass it after them.
#include <algorithm>

#include "gateway/addressing/mapping_table.h"
#include "gateway/dirsync/table_image.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/table_check.h"
#include "platform/dos_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tools/zvtool/zvtool.h"

using namespace zv;
using namespace zv::gateway::store;

namespace {

constexpr std::size_t kMaxOperations = 32;
constexpr std::uint32_t kMaxEntriesRead = 64;

}  // namespace

ZV_FUZZ_TARGET(host_table) {
    const fuzz::Site& site = fuzz::Site::get();
    const auto parts = fuzz::splitInput(bytes, "\n==\n", 2);
    const std::string path = site.dos(site.gatewayPublic() + "HOST.TAB");
    site.write(site.gatewayPublic() + "HOST.TAB", parts[0]);

    const bool sound = checkHostUserTable(path).faults.empty();
    std::string out;
    std::string err;
    tools::runZvtool({"table", "list", path}, out, err);

    platform::DosFile table = platform::openFile(path, platform::Access::ReadWrite);
    if (!table.isOpen()) {
        return;
    }
    gateway::dirsync::TableImage image;
    const bool loaded = image.load(table);
    gateway::addressing::MappingTable mapping;
    mapping.readable = true;
    const std::uint32_t count = std::min(tableEntryCount(table), kMaxEntriesRead);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (auto entry = readTableEntry(table, i)) {
            if (tableEntryKind(*entry) == kTableHeaderKind) {
                decodeTableHeader(*entry);
            } else {
                const TableUser user = decodeTableUser(*entry);
                gateway::addressing::makeUniqueShortName(table, user.fullName, "SALES", mapping);
            }
        }
    }
    std::size_t applied = 0;
    if (parts.size() > 1) {
        for (std::string_view line : fuzz::splitInput(parts[1], "\n", kMaxOperations)) {
            if (line.size() < 2 || ++applied > kMaxOperations) {
                continue;
            }
            const std::string name(line.substr(2));
            switch (line[0]) {
                case 'p': {
                    if (name.empty() || name[0] == '\0') {
                        break;  // the gateway gives every user a short and a full name
                    }
                    std::string entry = makeTableUserEntry({name.substr(0, 8), name});
                    putTableEntry(table, entry);
                    if (loaded) {
                        image.put(entry);
                    }
                    break;
                }
                case 'r': {
                    const std::string key = makeTableUserEntry({name, ""});
                    removeTableEntry(table, key);
                    if (loaded) {
                        image.remove(key);
                    }
                    break;
                }
                case 'f':
                    gateway::addressing::findTableUser(table, name);
                    if (loaded) {
                        image.findUser(name);
                    }
                    break;
                default:
                    break;
            }
        }
    }
    (void)table.close();  // a failure shows in the check below
    // What the table operations do to a sound table leaves it sound.
    if (!checkHostUserTable(path).faults.empty() && sound) {
        __builtin_trap();
    }
    // The image stands for the file: written back, it holds the very bytes
    // the same operations left in the file.
    if (loaded && image.writeBack(site.dos(site.gatewayPublic() + "HOST.TMP"),
                                  site.dos(site.gatewayPublic() + "HOST.TA2"))) {
        if (site.read(site.gatewayPublic() + "HOST.TA2") !=
            site.read(site.gatewayPublic() + "HOST.TAB")) {
            __builtin_trap();
        }
    }
}
