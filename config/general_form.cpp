// The General Gateway Configuration form. Accepting it checks the fields,
// proves the NetWare account, the database directory and both cc:Mail
// accounts (EXPORT.EXE) before anything is written; saving also empties
// cc:Mail-Last-User-Scan so that the gateway scans the users at its next
// cycle. Saved or not, the database server is reconnected from what is
// stored and the database drive mapped again.
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>

#include "common/network_access.h"
#include "common/path_rules.h"
#include "common/settings_registry.h"
#include "config/ccmail_check.h"
#include "config/database_connection.h"
#include "config/screen_conventions.h"
#include "config/settings_screens.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/netware.h"

namespace zv::config {

namespace {

enum Field {
    kSmfVersion = 1,
    kSyncStart,
    kSyncEnd,
    kScanHours,
    kPostOfficeName,
    kPostOfficePassword,
    kGatewayName,
    kGatewayPassword,
    kDatabasePath,
    kNetWareUser,
    kNetWarePassword,
};

// Each field: where it stands and the setting it shows and saves, in the
// order a save writes them (the scan hours last).
struct FieldLayout {
    Field field;
    int row, column, width;
    const common::Setting* setting;
};
constexpr FieldLayout kLayouts[] = {
    {kSmfVersion, 0, 32, 2, &common::setting::kSmfVersion},
    {kSyncStart, 1, 40, 2, &common::setting::kDirSyncStart},
    {kSyncEnd, 1, 50, 2, &common::setting::kDirSyncEnd},
    {kPostOfficeName, 4, 32, 40, &common::setting::kPostOfficeName},
    {kPostOfficePassword, 5, 32, 40, &common::setting::kPostOfficePassword},
    {kGatewayName, 6, 32, 40, &common::setting::kGatewayName},
    {kGatewayPassword, 7, 32, 40, &common::setting::kGatewayPassword},
    {kDatabasePath, 10, 2, 68, &common::setting::kCcMailPath},
    {kNetWareUser, 13, 32, 40, &common::setting::kNetWareUser},
    {kNetWarePassword, 14, 32, 40, &common::setting::kNetWarePassword},
    {kScanHours, 2, 34, 2, &common::setting::kUserScanFrequency},
};

// The number a text starts with (blanks and a sign allowed); none gives 0.
int leadingNumber(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

ui::Form generalForm() {
    ui::Form form;
    form.helpCategory = kHelpGeneralForm;
    form.texts = {
        {0, 14, "MHS SMF Version:"},
        {1, 1, "Process Dir Sync Messages only between   :00 and   :59"},
        {2, 1, "Scan for new cc:Mail Users every    hours."},
        {4, 5, "cc:Mail Post Office Name:"},
        {5, 1, "cc:Mail Post Office Password:"},
        {6, 9, "cc:Mail Gateway Name:"},
        {7, 5, "cc:Mail Gateway Password:"},
        {9, 1, "Path to cc:Mail Database:"},
        {12, 1, "(Optional) NetWare User ID and Password to attach to cc:Mail Database:"},
        {13, 17, "NetWare User:"},
        {14, 13, "NetWare Password:"},
    };
    form.fields.resize(std::size(kLayouts));
    for (const FieldLayout& layout : kLayouts) {
        ui::FormField& field = form.fields[static_cast<std::size_t>(layout.field - 1)];
        field.row = layout.row;
        field.column = layout.column;
        field.width = layout.width;
        field.secret = common::isPassword(*layout.setting);
        field.value = common::readForConfig(*layout.setting);
    }
    return form;
}

// Releases the database drive and maps it again for session.databasePath
// when that is a network path (then named through the drive).
void remapDatabase(ConfigSession& session) {
    common::unmapNetworkDrive(session.databaseDrive);
    if (session.databasePath.size() < 2 || session.databasePath[1] != ':') {
        mapNetworkDriveOrExit(session, session.databaseDrive, session.databasePath);
    }
}

// An account check through EXPORT.EXE: 0 when the form may go on, else the
// field the cursor goes to.
int checkAccount(ConfigSession& session, const std::string& account, const std::string& password,
                 const std::string& function, const std::string& rejected, int field) {
    int code = runCcMailCheck(session, "NAME/1 " + account + " " + password + " " +
                                           session.databasePath + " @NUL " + function);
    if (code == kCheckGatewayRunning) {
        return field;  // the form stays until the account can be proved
    }
    if (code == 3) {
        showMessage(rejected);
        return field;
    }
    if (code == 4) {
        showMessage("cc:Mail post office is currently shut down.");
        return field;
    }
    if (code != 0) {
        showMessage("Unknown error " + std::to_string(code) + " executing EXPORT");
    }
    return 0;
}

int checkForm(ConfigSession& session, ui::FormState& state) {
    int version = leadingNumber(state.value(kSmfVersion));
    if (version == 0) {
        version = 70;
    }
    if (version != 70 && version != 71) {
        showMessage("SMF Version must be 70 or 71");
        return kSmfVersion;
    }
    state.setValue(kSmfVersion, std::to_string(version));
    int hours = leadingNumber(state.value(kScanHours));
    if (hours < 1 || hours > 24) {
        showMessage("Number of hours must be between 1 and 24");
        return kScanHours;
    }
    state.setValue(kScanHours, std::to_string(hours));
    for (int field : {kPostOfficeName, kPostOfficePassword, kGatewayName, kGatewayPassword}) {
        if (state.value(field).empty()) {
            showMessage("Field is required.");
            return field;
        }
    }
    std::string path = state.value(kDatabasePath);
    if (path.empty()) {
        showMessage("Field is required.");
        return kGatewayName;
    }

    std::string connectMessage = formConnectMessage(
        connectDatabaseServer(session, ConnectMode::Form, path, state.value(kNetWareUser),
                              state.value(kNetWarePassword)));
    if (!connectMessage.empty()) {
        showMessage(connectMessage);
        return kGatewayPassword;
    }
    path = platform::upperAscii(path);
    if (path.size() > 2) {
        path = common::normalisePath(path);
    }
    if (!platform::pathExists(path + "CLANDATA") && !platform::pathExists(path + "NFTCHECK")) {
        showMessage("cc:Mail Database not found beneath specified directory.");
        return kGatewayName;
    }
    session.databasePath = canonicalPath(path);
    state.setValue(kDatabasePath, session.databasePath);
    remapDatabase(session);

    if (int field = checkAccount(session, state.value(kPostOfficeName),
                                 state.value(kPostOfficePassword), "DIRECTORY/PROP",
                                 "Invalid post office name or password", kPostOfficeName)) {
        return field;
    }
    if (int field = checkAccount(session, state.value(kGatewayName), state.value(kGatewayPassword),
                                 "HEADINGS", "Invalid gateway name or password", kGatewayName)) {
        return field;
    }
    for (int field : {kSyncStart, kSyncEnd}) {
        state.setValue(field, std::to_string(common::syncHourOf(state.value(field))));
    }
    return 0;
}

void storeForm(ConfigSession& session, const ui::Form& form) {
    auto value = [&form](int field) {
        return form.fields[static_cast<std::size_t>(field - 1)].value;
    };
    for (const FieldLayout& layout : kLayouts) {
        writeConfigSetting(layout.setting->key, value(layout.field));
    }
    writeConfigSetting(common::setting::kLastUserScan.key, "");
    session.postOfficeName = value(kPostOfficeName);
    session.postOfficePassword = value(kPostOfficePassword);
}

// Attaches and logs in to the stored database path's server with the stored
// account. False only when a new attach was refused the login.
bool reconnectStored(ConfigSession& session) {
    const std::string path = common::readForConfig(common::setting::kCcMailPath);
    session.netWareUser = common::readForConfig(common::setting::kNetWareUser);
    session.netWarePassword = common::readForConfig(common::setting::kNetWarePassword);
    const std::string server = serverOfSessionPath(session, path);
    if (server.empty() || (session.netWareUser.empty() && session.netWarePassword.empty())) {
        return true;
    }
    releaseDatabaseServer(session);
    int connection = 0;
    int attach = platform::attachToFileServer(server, &connection);
    if (attach != 0) {
        return true;  // already attached (0xF8), or not reachable: left at that
    }
    if (logInOnConnection(connection, session.netWareUser, session.netWarePassword) != 0) {
        platform::detachFromFileServer(connection);
        return false;
    }
    session.loginConnection = connection;
    return true;
}

}  // namespace

void runGeneralConfiguration(ConfigSession& session) {
    ui::Display& display = configDisplay();
    ui::Form form = generalForm();
    form.keyHandler = formKeyHandler();
    form.validate = [&session](ui::FormState& state) { return checkForm(session, state); };
    statusLine("Esc=Cancel        Ctrl-Enter=Accept        F1=Help");
    display.openWindow(ui::Rect{4, 2, 20, 77}, boxStyle(0x1F),
                       "[ Gateway Configuration Settings ]");
    for (;;) {
        if (ui::runForm(display, form).accepted) {
            storeForm(session, form);
        }
        if (reconnectStored(session)) {
            break;
        }
        showMessage("Invalid NetWare User or Password");
        form.startField = kGatewayName;
    }
    std::string stored = common::readForConfig(common::setting::kCcMailPath);
    if (!stored.empty()) {
        session.databasePath = canonicalPath(stored);
        remapDatabase(session);
    }
    display.closeWindow();
    display.refresh();
}

}  // namespace zv::config
