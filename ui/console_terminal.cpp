// The real terminal: draws through the platform console and decodes its bytes.
#include "ui/console_terminal.h"

#include <chrono>
#include <thread>

namespace zv::ui {

ConsoleTerminal::ConsoleTerminal()
    : decoder_([this](int timeoutMs) { return console_.readByte(timeoutMs); }) {}

void ConsoleTerminal::show(const Screen& screen) {
    console_.draw(screen.cells(), screen.cursorRow(), screen.cursorColumn(), screen.cursorShape());
}

std::optional<Key> ConsoleTerminal::readKey(int timeoutMs) {
    if (timeoutMs >= 0 && !console_.inputIsTerminal()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return std::nullopt;
    }
    std::optional<Key> key = decoder_.next(timeoutMs);
    if (key == kKeyCtrlC && console_.active() && console_.inputIsTerminal()) {
        platform::raiseInterrupt();
    }
    return key;
}

}  // namespace zv::ui
