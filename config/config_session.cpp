// The session of the configuration program and its one way out: the screen
// closed, the database drive unmapped, the login connection logged out and
// detached, then the exit code.
#include "config/config_session.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/network_access.h"
#include "common/settings_file.h"
#include "config/screen_conventions.h"
#include "platform/netware.h"

namespace zv::config {

namespace {
void (*screenCloser)() = nullptr;
}

ConfigSession& currentSession() {
    static ConfigSession session;
    return session;
}

std::string serverOfSessionPath(const ConfigSession& session, const std::string& path) {
    if (!session.netwareOn) {
        return "";
    }
    return common::serverOfPath(path);
}

void releaseSession(ConfigSession& session) {
    if (!session.cleanupArmed) {
        return;
    }
    common::unmapNetworkDrive(session.databaseDrive);
    if (session.loginConnection != 0) {
        platform::logoutFromFileServer(session.loginConnection);
        platform::detachFromFileServer(session.loginConnection);
        session.loginConnection = 0;
    }
}

void endProgram(ConfigSession& session, int exitCode) {
    if (screenCloser != nullptr) {
        screenCloser();
        screenCloser = nullptr;
    }
    releaseSession(session);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::exit(exitCode);
}

void writeConfigSetting(const std::string& key, const std::string& value) {
    if (common::writeSetting(key, value) == common::WriteSettingResult::TempFileError) {
        showMessage("Error Creating Temporary File!");
    }
}

void setScreenCloser(void (*closer)()) {
    screenCloser = closer;
}

}  // namespace zv::config
