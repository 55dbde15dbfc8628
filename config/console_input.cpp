// Console prompts over the shared terminal's key decoder. A terminal is put
// into the console key mode while a prompt reads (Ctrl-C arrives as a key
// there and acts as Esc); scripted input is read byte by byte, so nothing
// typed for a later screen is lost.
#include "config/console_input.h"

#include <cstdio>

#include "platform/console_key_mode.h"

namespace zv::config {

namespace {
bool lastWasCarriageReturn = false;
bool skipLineEnd = false;  // a scripted one-key answer may be followed by its line end
}  // namespace

ui::ConsoleTerminal& consoleTerminal() {
    static ui::ConsoleTerminal terminal;
    return terminal;
}

void consoleOut(const std::string& text) {
    std::fflush(stderr);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void consoleErr(const std::string& text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

ui::Key readConsoleKey() {
    platform::ConsoleKeyMode keyMode;
    for (;;) {
        std::optional<ui::Key> key = consoleTerminal().readKey(-1);
        if (!key) {
            continue;
        }
        bool lineEnd = *key == ui::kKeyEnter || *key == ui::kKeyCtrlEnter;
        bool skip =
            (lastWasCarriageReturn && *key == ui::kKeyCtrlEnter) || (skipLineEnd && lineEnd);
        skipLineEnd = false;  // an LF after a skipped CR goes with it (above)
        lastWasCarriageReturn = *key == ui::kKeyEnter;
        if (!skip) {
            return *key;
        }
    }
}

ui::Key readConsoleAnswerKey() {
    ui::Key key = readConsoleKey();
    skipLineEnd = !platform::standardInputIsTerminal();
    return key;
}

std::optional<std::string> editConsoleLine(const std::function<ui::Key()>& nextKey,
                                           const std::function<void(const std::string&)>& echo,
                                           std::size_t maxLength, bool masked) {
    std::string line;
    for (;;) {
        ui::Key key = nextKey();
        if (key == ui::kKeyEsc || key == ui::kKeyCtrlC) {
            return std::nullopt;
        }
        if (key == ui::kKeyEnter || key == ui::kKeyCtrlEnter) {
            return line;
        }
        if (key == ui::kKeyBackspace || key == 0x7F) {
            if (!line.empty()) {
                line.pop_back();
                echo("\b \b");
            }
            continue;
        }
        if (ui::isCharacterKey(key) && line.size() < maxLength) {
            line += static_cast<char>(key);
            echo(masked ? std::string("*") : std::string(1, static_cast<char>(key)));
        }
    }
}

std::optional<std::string> readConsoleLine(std::size_t maxLength, bool masked) {
    platform::ConsoleKeyMode keyMode;
    return editConsoleLine(readConsoleKey, consoleErr, maxLength, masked);
}

std::string trimTrailingSpaces(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace zv::config
