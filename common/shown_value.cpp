// Setting values shown in messages, cut before any password key they took in.
#include "common/shown_value.h"

#include <cstddef>

#include "common/settings_registry.h"
#include "platform/ascii_case.h"

namespace zv::common {

namespace {

const char kPasswordWord[] = "PASSWORD";
constexpr std::size_t kPasswordWordLength = sizeof kPasswordWord - 1;

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == ':' || c == '_';
}

// Where the key around the word at `word` begins: a known password key when
// the text spells it out, else the start of the run of key characters.
std::size_t keyStart(const std::string& text, std::size_t word) {
    const std::size_t wordEnd = word + kPasswordWordLength;
    for (const Setting* password : setting::kPasswords) {
        const std::string known = password->key;
        if (wordEnd >= known.size() &&
            platform::startsWithIgnoreCaseAscii(text.substr(wordEnd - known.size()), known)) {
            return wordEnd - known.size();
        }
    }
    std::size_t begin = word;
    while (begin > 0 && isKeyCharacter(text[begin - 1])) {
        --begin;
    }
    return begin;
}

}  // namespace

std::string shownValue(const std::string& text) {
    for (std::size_t at = 0; at + kPasswordWordLength <= text.size(); ++at) {
        if (platform::startsWithIgnoreCaseAscii(text.substr(at, kPasswordWordLength),
                                                kPasswordWord)) {
            return text.substr(0, keyStart(text, at));
        }
    }
    return text;
}

}  // namespace zv::common
