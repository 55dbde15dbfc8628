// Two passes over the text: the common indentation, then the copy.
#include "gateway/outbound/message_text.h"

#include <string>

#include "common/checked_writer.h"
#include "gateway/outbound/export_reader.h"
#include "platform/ascii_case.h"

namespace zv::gateway::outbound {

// Starts from the maximum and lowers it: lines indented by 4, 6 and 25 give 4, a lone line
// indented by 25 gives 20, and so does a text with no line that counts. A tab is not a space here,
// so a line beginning with one gives 0.
std::size_t findTextIndent(ExportLineReader& reader, std::int64_t bodyStart) {
    std::size_t indent = kMaxTextIndent;
    reader.seek(bodyStart);
    std::string line;
    while (reader.readLine(line) && !isFileItemLine(line)) {
        if (line.empty() || platform::startsWithIgnoreCaseAscii(line, "Text item:")) {
            continue;
        }
        std::size_t spaces = line.find_first_not_of(' ');
        if (spaces != std::string::npos && spaces < indent) {
            indent = spaces;
        }
    }
    return indent;
}

void copyMessageText(ExportLineReader& reader, std::int64_t bodyStart, std::size_t indent,
                     common::CheckedWriter& out) {
    reader.seek(bodyStart);
    std::string line;
    while (reader.readLine(line) && !isFileItemLine(line)) {
        // A shorter line has nothing left, and substr would throw past its end.
        if (line.size() > indent) {
            out.put(std::string_view(line).substr(indent));
        }
        // Written for those lines too, so blank lines survive.
        out.put("\r\n");
    }
}

}  // namespace zv::gateway::outbound
