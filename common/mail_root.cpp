// The MHS mail root from the MAIL or MV variable.
#include "common/mail_root.h"

#include "common/path_rules.h"
#include "platform/ascii_case.h"
#include "platform/environment.h"

namespace zv::common {

std::optional<std::string> mailRootFromEnvironment() {
    if (std::optional<std::string> mail = platform::environmentValue("MAIL")) {
        return platform::upperAscii(normalisePath(*mail));
    }
    if (std::optional<std::string> volume = platform::environmentValue("MV")) {
        return platform::upperAscii(normalisePath(*volume)) + "MHS\\MAIL\\";
    }
    return std::nullopt;
}

}  // namespace zv::common
