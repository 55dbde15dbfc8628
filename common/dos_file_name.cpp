// DOS forms of display names and the plain-file-name test.
#include "common/dos_file_name.h"

#include "common/fixed_text.h"
#include "platform/ascii_case.h"

namespace zv::common {
namespace {

// Handles names in two independent ways: makeDosFileName reshapes a display name and always
// returns something, while isPlainFileName changes nothing and only accepts or refuses. The first
// does not call the second, so a reshaped name can still be a device name or empty.
bool isKeptCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!@#$%_.").find(c) != std::string_view::npos;
}

// The part in front of the first "." names a DOS device.
bool isDeviceName(std::string_view name) {
    // Without a dot, find gives npos and the whole name is the base; "nul.txt" is tested as "nul".
    const std::string_view base = name.substr(0, name.find('.'));
    for (std::string_view device : {"NUL", "CON", "AUX", "PRN", "CLOCK$"}) {
        if (platform::equalsIgnoreCaseAscii(base, device)) {
            return true;
        }
    }
    return base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
           (platform::equalsIgnoreCaseAscii(base.substr(0, 3), "COM") ||
            platform::equalsIgnoreCaseAscii(base.substr(0, 3), "LPT"));
}

}  // namespace

std::string makeDosFileName(std::string_view name) {
    if (auto slash = name.rfind('\\'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (auto colon = name.rfind(':'); colon != std::string_view::npos) {
        name.remove_prefix(colon + 1);
    }
    std::string_view extension;
    if (auto dot = name.rfind('.'); dot != std::string_view::npos) {
        extension = name.substr(dot + 1);
        name = name.substr(0, dot);
        // Cuts at the first dot too: "C:\DOCS\report.final.docx" becomes "report.docx".
        name = name.substr(0, name.find('.'));
    }
    std::string result = common::cutToWidth(name, 8);
    if (!extension.empty()) {
        result += '.';
        result += extension;
    }
    // Runs last, over name and extension alike; the dot put between them is a kept character.
    for (char& c : result) {
        if (!isKeptCharacter(c)) {
            c = '-';
        }
    }
    return result;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.find_first_not_of('.') == std::string_view::npos ||
        name.find("..") != std::string_view::npos || isDeviceName(name)) {
        return false;
    }
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '/' || c == ':' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace zv::common
