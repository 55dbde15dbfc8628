// SMF header line formats.
#include "common/smf_header_lines.h"

namespace zv::common {

std::string smfField(const std::string& name, const std::string& value) {
    return name + " " + value + "\n";
}

std::string smfList(const std::string& name, const std::vector<std::string>& entries) {
    std::string lines;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lines += i == 0 ? name : std::string();
        lines += ' ';
        lines += entries[i];
        // With name N and entries a and b the loop builds "N a,\n b\n": the name goes only before
        // entry 0, the comma after each but the last.
        lines += i + 1 < entries.size() ? ",\n" : "\n";
    }
    return lines;
}

}  // namespace zv::common
