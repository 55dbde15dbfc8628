// The real terminal: draws through the platform console and decodes its bytes.
#include "ui/console_terminal.h"

#include "platform/clock.h"

namespace zv::ui {

ConsoleTerminal::ConsoleTerminal()
    : decoder_([this](int timeoutMs) { return console_.readByte(timeoutMs); }) {}

void ConsoleTerminal::show(const Screen& screen) {
    console_.draw(screen.cells(), screen.cursorRow(), screen.cursorColumn(), screen.cursorShape());
}

std::optional<Key> ConsoleTerminal::readKey(int timeoutMs) {
    if (timeoutMs >= 0 && !console_.inputIsTerminal()) {
        // The timeout was counted in ticks; it is waited out as ticks again.
        const double tick = platform::tickMilliseconds();
        platform::sleepTicks(tick > 0.0 ? timeoutMs / tick : 0.0);
        return std::nullopt;
    }
    std::optional<Key> key = decoder_.next(timeoutMs);
    if (key == kKeyCtrlC && console_.active() && console_.inputIsTerminal()) {
        platform::raiseInterrupt();
    }
    return key;
}

}  // namespace zv::ui
