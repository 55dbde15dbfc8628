// The screen elements every screen of the configuration program shares: the
// display on the process's terminal, background and header, the status line,
// the message box, the "Please Wait" box, the save question, the form key
// handler and the help categories.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/display.h"
#include "ui/form.h"

namespace zv::config {

// Help categories of the screens (ZVCCMAIL.HLP).
constexpr int kHelpGatewayList = 100;
constexpr int kHelpMainMenu = 200;
constexpr int kHelpGeneralForm = 300;
constexpr int kHelpMappingList = 500;
constexpr int kHelpMappingForm = 510;
constexpr int kHelpDirSyncMenu = 600;
constexpr int kHelpHostDirSync = 610;
constexpr int kHelpSmf71Form = 620;
constexpr int kHelpWorkgroups = 625;
constexpr int kHelpCcMailDirSync = 630;
constexpr int kHelpForceMenu = 640;

// The display all screens draw on (over the process's terminal).
ui::Display& configDisplay();

// For tests: the screens draw on this terminal (a scripted one) as if the
// full screen were up; nullptr gives the process's terminal back.
void useScreenTerminal(ui::Terminal* terminal);
// Binds F1 to the help file (its window rows 2-22, columns 2-77).
void bindHelp(const std::string& helpFile);
// Enters the full screen (when not yet) and opens the background (rows 4-24,
// light shade in 0x13) and the header (rows 0-3 in 0x31, framed, the title centred on
// its first line).
void openScreen();
// Closes every window and returns to the console, cursor as it was.
void closeScreen();

// A single frame in the attribute, frame and inside alike, with a shadow:
// the style of the forms and boxes.
ui::WindowStyle boxStyle(std::uint8_t attribute);

// Opens the status line window (rows 22-24 in 0x31); close it with
// configDisplay().closeWindow() when it is the top window.
void openStatusLine();
// Clears the status line and centres the key help on it, whatever windows
// stand above it.
void statusLine(const std::string& keyHelp);

// A message box (rows 15-18, columns 1-78, 0x4E with a shadow): the text cut
// to 70 characters and "Press any key to continue", until a key. At the
// console (no screen up) the text is printed on standard output instead.
void showMessage(const std::string& text);
void showPleaseWait();
void hidePleaseWait();
// "Save Changes? [Y,n]": Y, y and Enter are yes; N, n and Esc no.
bool askSaveChanges();

// The form key handler: Esc with no field changed (trailing spaces removed,
// case ignored) cancels; with changes askSaveChanges decides between
// accepting (Esc becomes Ctrl-Enter) and cancelling. When f2Pressed is given,
// F2 also accepts the form and *f2Pressed tells that F2 was the key.
std::function<ui::Key(ui::FormState&, ui::Key)> formKeyHandler(bool* f2Pressed = nullptr);

}  // namespace zv::config
