// A gateway for the screen tests: a temporary directory standing as drive F:
// holding the mail root F:\ with gateway GW (GATES\GW\PUBLIC\), a post office
// directory F:\PO\ with CLANDATA, a stand-in EXPORT.EXE that logs its command
// lines and answers the exit codes it is given, and the screens drawing on a
// scripted terminal.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_file.h"
#include "config/config_session.h"
#include "config/screen_conventions.h"
#include "platform/drives.h"
#include "ui/keys.h"
#include "ui/test_terminal.h"

namespace zv::testing {

// The EXPORT.EXE stand-in: each run appends its command line to EXPORT.LOG
// and exits with the next line of EXPORT.RC (0 when there is none).
inline constexpr char kExportScript[] =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$1\" >> EXPORT.LOG\n"
    "n=$(wc -l < EXPORT.LOG)\n"
    "code=$(sed -n \"${n}p\" EXPORT.RC 2>/dev/null)\n"
    "exit ${code:-0}\n";

class ScreenSite {
  public:
    ScreenSite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zvscrXXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        ::setenv("ZV_DRIVES", ("C=/,F=" + root_.string()).c_str(), 1);
        ::setenv("NONETWARE", "1", 1);
        platform::resetDrivesForTesting();
        std::filesystem::create_directories(root_ / "GATES/GW/PUBLIC");
        write("GATES/GW/PUBLIC/ZVCCMAIL.DAT", "");
        write("PO/CLANDATA", "");
        write("GATES/GW/PUBLIC/EXPORT.EXE", kExportScript);
        ::chmod(host("GATES/GW/PUBLIC/EXPORT.EXE").c_str(), 0755);
        session.mailRoot = "F:\\";
        session.gatewayName = "GW";
        session.firstStart = false;
        common::setSettingsDirectory(session.publicDir());
        config::useScreenTerminal(&terminal);
    }
    ~ScreenSite() {
        config::useScreenTerminal(nullptr);
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(root_, ignored);
        platform::resetDrivesForTesting();
    }
    ScreenSite(const ScreenSite&) = delete;
    ScreenSite& operator=(const ScreenSite&) = delete;

    std::filesystem::path host(const std::string& relative) const { return root_ / relative; }
    void write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(host(relative).parent_path());
        std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(host(relative));
    }
    std::string publicFile(const std::string& name) const {
        return read("GATES/GW/PUBLIC/" + name);
    }
    void writePublic(const std::string& name, const std::string& bytes) const {
        write("GATES/GW/PUBLIC/" + name, bytes);
    }
    bool publicExists(const std::string& name) const { return exists("GATES/GW/PUBLIC/" + name); }
    std::string settings() const { return publicFile("ZVCCMAIL.INI"); }

    // The screen when the n-th key (from 0) was read, and whether a text
    // stood anywhere on it.
    const ui::Screen& at(std::size_t key) const { return terminal.screenAtKey(key); }
    static bool shows(const ui::Screen& screen, std::string_view text) {
        for (int row = 0; row < ui::kScreenRows; ++row) {
            if (screen.rowText(row).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    config::ConfigSession session;
    ui::TestTerminal terminal;

  private:
    std::filesystem::path root_;
};

// Keys that replace a field's value: Home, Del over the whole width, the text.
inline std::vector<ui::Key> replaceWith(std::string_view text, int width = 68) {
    std::vector<ui::Key> keys{ui::kKeyHome};
    keys.insert(keys.end(), static_cast<std::size_t>(width), ui::kKeyDel);
    for (char c : text) {
        keys.push_back(static_cast<unsigned char>(c));
    }
    return keys;
}

inline std::vector<ui::Key> typed(std::string_view text) {
    std::vector<ui::Key> keys;
    for (char c : text) {
        keys.push_back(static_cast<unsigned char>(c));
    }
    return keys;
}

inline std::vector<ui::Key> operator+(std::vector<ui::Key> a, const std::vector<ui::Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace zv::testing
