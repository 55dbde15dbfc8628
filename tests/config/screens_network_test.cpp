// The General Gateway Configuration form with the database on another
// NetWare server: the form's account proved before anything is stored, the
// path stored in UNC form, and the reconnection from the stored account
// that reopens the form when the server refuses it.
#include <gtest/gtest.h>

#include "config/database_connection.h"
#include "config/settings_screens.h"
#include "platform/netware.h"
#include "screens_site.h"

namespace zv::config {
namespace {

using testing::operator+;
using testing::replaceWith;
using testing::ScreenSite;

using Keys = std::vector<ui::Key>;

// SERVER2 holds the post office in VOL1\CCDATA; the account is ADMIN.
class NetworkSite : public ScreenSite {
  public:
    explicit NetworkSite(const std::string& storedPassword = "nwsecret") {
        write("server1/SYS/README", "");
        write("server2/VOL1/CCDATA/CLANDATA", "");
        write("network", "server SERVER1 " + host("server1").string() + "\nserver SERVER2 " +
                             host("server2").string() +
                             "\nuser SERVER2 ADMIN nwsecret\nlogin SERVER1\n");
        ::setenv("ZV_NETWORK", host("network").c_str(), 1);
        ::unsetenv("NONETWARE");
        platform::resetNetworkForTesting();
        session.netwareOn = true;
        writePublic("ZVCCMAIL.INI",
                    "cc:Mail-Post-Office-Name=PO\r\ncc:Mail-Post-Office-Password=POPASS\r\n"
                    "cc:Mail-Gateway-Password=GWPASS\r\n"
                    "cc:Mail-Path=\\\\SERVER2\\VOL1\\CCDATA\\\r\nNetWare-User=ADMIN\r\n"
                    "NetWare-Password=" +
                        storedPassword + "\r\n");
    }
    ~NetworkSite() {
        releaseDatabaseServer(session);
        ::unsetenv("ZV_NETWORK");
        platform::resetNetworkForTesting();
    }
};

// Fields 10 and 11 (NetWare user and password) from field 1 or field 7.
Keys toNetWarePassword(int from) {
    return Keys(static_cast<std::size_t>(11 - from), ui::kKeyEnter);
}

TEST(ScreensNetworkForm, AccountProvedThenPathStoredInUncForm) {
    NetworkSite site;
    site.terminal.addKeys(toNetWarePassword(1) + replaceWith("nwsecret", 40) +
                          Keys{ui::kKeyCtrlEnter});
    runGeneralConfiguration(site.session);
    EXPECT_NE(site.settings().find("cc:Mail-Path=\\\\SERVER2\\VOL1\\CCDATA\\\r\n"),
              std::string::npos);
    EXPECT_NE(site.settings().find("NetWare-Password=nwsecret\r\n"), std::string::npos);
    EXPECT_NE(site.session.loginConnection, 0);
    // The database is reached through a drive mapped to the share.
    ASSERT_GE(site.session.databasePath.size(), 3u);
    EXPECT_EQ(site.session.databasePath.substr(1), ":\\CCDATA\\");
    EXPECT_NE(site.session.databaseDrive, 0);
    const std::string log = site.publicFile("EXPORT.LOG");
    EXPECT_NE(log.find(" " + site.session.databasePath + " @NUL DIRECTORY/PROP\n"),
              std::string::npos)
        << log;
}

TEST(ScreensNetworkForm, PathOnARedirectedDriveIsStoredAsTheShare) {
    NetworkSite site;
    ASSERT_TRUE(platform::redirectDrive(11, "\\\\SERVER2\\VOL1"));  // K:
    site.terminal.addKeys(Keys(8, ui::kKeyEnter) + replaceWith("k:\\ccdata", 68) +
                          Keys{ui::kKeyCtrlEnter});
    runGeneralConfiguration(site.session);
    EXPECT_NE(site.settings().find("cc:Mail-Path=\\\\SERVER2\\VOL1\\CCDATA\\\r\n"),
              std::string::npos)
        << site.settings();
    EXPECT_TRUE(platform::cancelRedirection(11));
}

TEST(ScreensNetworkForm, RefusedAccountInTheFormReportsAndStoresNothing) {
    NetworkSite site;
    const std::string before = site.settings();
    const Keys keys = toNetWarePassword(1) + replaceWith("wrong", 40);
    const std::size_t messageKey = keys.size() + 1;
    site.terminal.addKeys(keys + Keys{ui::kKeyCtrlEnter, ' ', 'x', ui::kKeyEsc, 'n'});
    runGeneralConfiguration(site.session);
    EXPECT_TRUE(ScreenSite::shows(site.at(messageKey), "Invalid NetWare User or Password"));
    EXPECT_EQ(site.at(messageKey + 1).cursorRow(), 5 + 7);  // the gateway password
    EXPECT_EQ(site.at(messageKey + 1).cursorColumn(), 3 + 32);
    EXPECT_EQ(site.settings(), before);
    EXPECT_FALSE(site.publicExists("EXPORT.LOG"));
}

TEST(ScreensNetworkForm, StoredAccountRefusedOnReconnectReopensTheForm) {
    NetworkSite site("stale");
    // Esc without changes; the stored account is refused: the message, the
    // form again on the gateway name; the password put right and saved.
    site.terminal.addKeys(Keys{ui::kKeyEsc, ' '} + toNetWarePassword(7) +
                          replaceWith("nwsecret", 40) + Keys{ui::kKeyCtrlEnter});
    runGeneralConfiguration(site.session);
    EXPECT_TRUE(ScreenSite::shows(site.at(1), "Invalid NetWare User or Password"));
    EXPECT_EQ(site.at(2).cursorRow(), 5 + 6);
    EXPECT_EQ(site.at(2).cursorColumn(), 3 + 32);
    EXPECT_NE(site.settings().find("NetWare-Password=nwsecret\r\n"), std::string::npos);
    EXPECT_NE(site.session.loginConnection, 0);
}

}  // namespace
}  // namespace zv::config
