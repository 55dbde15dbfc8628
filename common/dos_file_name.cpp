// DOS forms of display names and the plain-file-name test.
#include "common/dos_file_name.h"

#include "common/fixed_text.h"

namespace zv::common {
namespace {

bool isKeptCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!@#$%_.").find(c) != std::string_view::npos;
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
        name = name.substr(0, name.find('.'));
    }
    std::string result = common::cutToWidth(name, 8);
    if (!extension.empty()) {
        result += '.';
        result += extension;
    }
    for (char& c : result) {
        if (!isKeptCharacter(c)) {
            c = '-';
        }
    }
    return result;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : name) {
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace zv::common
