// Screen set-up, gateway selection, the post office check and the main menu.
// The post office name and password are asked at the console (the screen
// closed meanwhile) until EXPORT.EXE accepts them.
#include "config/main_menu.h"

#include <string>
#include <vector>

#include "common/settings_file.h"
#include "common/settings_registry.h"
#include "config/ccmail_check.h"
#include "config/console_input.h"
#include "config/list_editors.h"
#include "config/screen_conventions.h"
#include "config/settings_screens.h"
#include "platform/ascii_case.h"
#include "ui/pick_list.h"

namespace zv::config {

namespace {

// Limit for each console answer, the name as well as the password, since both are read through
// promptLine.
constexpr std::size_t kPostOfficeInput = 30;

// Asks one question and returns the answer, which may be empty, so the callers do the repeating.
// Esc yields no line and ends the run; the dereference at the end relies on endProgram not coming
// back.
std::string promptLine(ConfigSession& session, const std::string& prompt, bool masked) {
    consoleErr(prompt);
    std::optional<std::string> line = readConsoleLine(kPostOfficeInput, masked);
    consoleErr("\n");
    if (!line) {
        endProgram(session, kExitEscape);
    }
    return *line;
}

// Call this before the status line is opened: closeScreen drops the windows, and openScreen brings
// back just the background and the header. Neither setting is written until both prompts are
// answered, so Esc at the password prompt leaves the stored account as it was.
void askPostOfficeAccount(ConfigSession& session) {
    closeScreen();
    // An empty name is the sign by which provePostOffice knows to ask, so it cannot count as an
    // answer.
    do {
        session.postOfficeName = promptLine(session, "Enter cc:Mail Post Office Name:  ", false);
    } while (session.postOfficeName.empty());
    for (;;) {
        session.postOfficePassword =
            promptLine(session, "Enter cc:Mail Post Office Password:  ", true);
        if (!session.postOfficePassword.empty()) {
            break;
        }
        consoleErr("A Post Office Password is required.\n");
        consoleErr("If the post office does not have a password,\n");
        consoleErr("please run cc:Mail ADMIN to assign one,\n");
        consoleErr("and press Escape to cancel this installation.\n\n");
    }
    // The pair is stored before EXPORT has accepted it. After a rejection provePostOffice asks
    // again, and the new answers overwrite these.
    writeConfigSetting(common::setting::kPostOfficeName.key, session.postOfficeName);
    writeConfigSetting(common::setting::kPostOfficePassword.key, session.postOfficePassword);
    openScreen();
}

// The post office account, asked for until EXPORT.EXE accepts it. A post
// office that is shut down ends the run.
void provePostOffice(ConfigSession& session) {
    // A later runScreens then neither binds the help again nor starts with the gateway list, and
    // the list opened from the menu is shown even when one gateway is installed.
    session.firstStart = false;
    session.postOfficeName = common::readForConfig(common::setting::kPostOfficeName);
    session.postOfficePassword = common::readForConfig(common::setting::kPostOfficePassword);
    for (;;) {
        if (session.postOfficeName.empty()) {
            askPostOfficeAccount(session);
        }
        int code = runCcMailCheck(session, "NAME/1 " + session.postOfficeName + " " +
                                               session.postOfficePassword + " " +
                                               session.databasePath + " @NUL DIRECTORY/LL");
        if (code == kCheckGatewayRunning) {
            return;  // not proved this time; the message said why
        }
        // Clearing the name makes the next pass ask at the console. Without that, the loop would
        // send the same rejected pair again.
        if (code == 3) {
            showMessage("Invalid post office name or password");
            session.postOfficeName.clear();
            session.postOfficePassword.clear();
            continue;
        }
        if (code == 4) {
            showMessage("cc:Mail post office is currently shut down.");
            endProgram(session, kExitPostOfficeDown);
        }
        // Any other code is reported but does not bar the menu: the function returns just as it
        // does for 0.
        if (code != 0) {
            showMessage("Unknown error " + std::to_string(code) + " executing EXPORT");
        }
        return;
    }
}

// Another gateway was chosen: the screen closes and the set-up starts again.
bool switchesGateway(ConfigSession& session, const std::string& chosen) {
    // Esc in the list (an empty name) or the current gateway in any letter case changes nothing
    // and leaves the screen open. After true the caller has to return to main's loop, where
    // setUpGateway runs for the new name.
    if (chosen.empty() || platform::equalsIgnoreCaseAscii(chosen, session.gatewayName)) {
        return false;
    }
    session.gatewayName = platform::upperAscii(chosen);
    closeScreen();
    session.firstStart = false;
    return true;
}

}  // namespace

void runScreens(ConfigSession& session) {
    if (session.firstStart) {
        bindHelp(session.helpFile);
    }
    openScreen();
    if (session.firstStart && session.offerGatewayList) {
        std::string chosen = runGatewaySelection(session);
        if (chosen.empty()) {
            endProgram(session, kExitNormal);
        }
        if (switchesGateway(session, chosen)) {
            return;
        }
    }
    // Kept outside both loops, so the highlighted item survives a new post office check. After the
    // mapping list it is 1, and the menu opens on its second item.
    int last = kMenuGeneral;
    for (;;) {
        // The proof comes before openStatusLine because asking for the account closes every
        // window, the status line included.
        provePostOffice(session);
        ui::Display& display = configDisplay();
        openStatusLine();
        if (common::readSetting(common::setting::kGatewayName.key).empty()) {
            runGeneralConfiguration(session);
        }
        for (;;) {
            statusLine("Esc=Exit       Enter=Select        F1=Help");
            ui::PickList menu;
            menu.area = ui::Rect{5, 6, 18, 72};
            menu.title =
                "[ Pellam for cc:Mail Configuration Options : " + session.gatewayName + " ]";
            menu.digitHotKeys = true;
            menu.initial = last;
            menu.helpCategory = kHelpMainMenu;
            ui::PickResult picked = ui::runPickList(
                display, menu,
                {"1. General Gateway Configuration", "2. cc:Mail to MHS Workgroup Mappings",
                 "3. Directory Synchronization",
                 "4. Configure another ZVcc:Mail Gateway on this Host"});
            if (picked.index < 0) {
                endProgram(session, kExitNormal);
            }
            last = picked.index;
            if (picked.index == kMenuGeneral) {
                runGeneralConfiguration(session);
            } else if (picked.index == kMenuMappings) {
                runMappingList(session);
            } else if (picked.index == kMenuDirSync) {
                runDirectorySyncMenu(session);
            } else {
                // The outer loop opens the status line again, so it must be closed here or a
                // second one would be stacked on it when the same gateway is kept.
                display.closeWindow();  // the status line
                if (switchesGateway(session, runGatewaySelection(session))) {
                    return;
                }
                break;  // back through the post office check
            }
        }
    }
}

}  // namespace zv::config
