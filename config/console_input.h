// The console before and between the screens: messages on standard output
// or standard error, one key without echo, and line input with Esc, editing
// and masked (password) echo. Keys come from the same terminal the screens
// use, so a scripted standard input (not a terminal) is read as bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ui/console_terminal.h"
#include "ui/keys.h"

namespace zv::config {

// The process's terminal, shared by the console prompts and the screens.
ui::ConsoleTerminal& consoleTerminal();

// Messages: standard output for reports, standard error for the prompts and
// the complaints about what was typed. Both are flushed at once so the two
// streams keep their order.
void consoleOut(const std::string& text);
void consoleErr(const std::string& text);

// One key without echo (the end of a scripted input reads as Esc).
ui::Key readConsoleKey();
// readConsoleKey for a one-key answer: from a script (standard input not a
// terminal) a line end right after the key belongs to the answer, so both
// "Y" and "Y\n" answer a question.
ui::Key readConsoleAnswerKey();

// Line input of at most maxLength characters, echoed (masked: a '*' for each
// character) on standard error. Enter (CR, or LF; an LF right after a CR is
// part of the same Enter) ends it; Backspace removes the last character; Esc
// (and Ctrl-C) gives nullopt. The line end itself is not echoed.
std::optional<std::string> readConsoleLine(std::size_t maxLength, bool masked);

// The editor behind readConsoleLine, on any key source and echo sink.
std::optional<std::string> editConsoleLine(const std::function<ui::Key()>& nextKey,
                                           const std::function<void(const std::string&)>& echo,
                                           std::size_t maxLength, bool masked);

// Removes trailing spaces.
std::string trimTrailingSpaces(std::string text);

}  // namespace zv::config
