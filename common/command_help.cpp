// The shared shape of --help, --version and usage errors.
#include "common/command_help.h"

namespace zv::common {

// Matches the option words exactly, case included, and builds the answer texts as strings, leaving
// the printing to the caller. A usage error ends with the very line that helpPointer gives alone.
bool isHelpWord(std::string_view word, bool shortFormToo) {
    return word == "--help" || (shortFormToo && word == "-h");
}

bool isVersionWord(std::string_view word) {
    return word == "--version";
}

std::string versionText(std::string_view program) {
    return std::string(program) + " (" + kProductName + ") " + kProductVersion + "\n";
}

std::string helpPointer(std::string_view program) {
    return "Try '" + std::string(program) + " --help' for more information.\n";
}

std::string usageErrorText(std::string_view program, std::string_view problem,
                           std::string_view usageLines) {
    std::string text;
    if (!problem.empty()) {
        text += std::string(program) + ": " + std::string(problem) + "\n";
    }
    // Added as given, so the lines must bring their own final newline.
    text += usageLines;
    return text + helpPointer(program);
}

}  // namespace zv::common
