// ZVCCMAIL.MAP as the gateway loads it, and the look-ups made through it
// (the host stores and tables it names do not exist on the site, so every
// look-up ends at the table itself).
#include "gateway/addressing/mapping_table.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;
using namespace zv::gateway::addressing;

ZV_FUZZ_TARGET(mapping_table) {
    const fuzz::Site& site = fuzz::Site::get();
    site.write(site.gatewayPublic() + kMappingTableFile, bytes);
    const MappingTable table = loadMappingTable(site.context().publicDirectory());
    // The first rows only: each look-up walks the whole table again.
    for (std::size_t i = 0; i < table.rows.size() && i < 8; ++i) {
        const MappingRow& row = table.rows[i];
        hostFileBase(table, row.host);
        findRouteForPostOffice(table, row.postOffice);
        std::string user = "Smith, John";
        resolvePostOffice(table, user, row.workgroup);
        shortNameUsedInWorkgroup(table, "JSMITH", row.workgroup);
    }
    parseMappingRow(bytes);
}
