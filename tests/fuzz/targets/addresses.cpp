// The MHS address parser and the three name forms, on one text: the input
// is parsed, formatted back, and every name form made of it and of its parts.
#include "gateway/addressing/mhs_address.h"
#include "gateway/addressing/name_forms.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv::gateway::addressing;

ZV_FUZZ_TARGET(addresses) {
    const MhsAddress address = parseMhsAddress(bytes);
    splitUserWorkgroup(bytes);
    const std::string formatted = formatMhsAddress(address, "CCMAIL");
    parseMhsAddress(formatted);
    isSmf70UserName(address.user);
    for (std::string_view name :
         {bytes, std::string_view(address.comment), std::string_view(address.braced)}) {
        toLastNameFirstCompact(name);
        toLastNameFirst(name);
        toFirstNameFirst(name);
        prepareName(name);
    }
}
