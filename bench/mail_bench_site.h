// The site set-up the inbound and outbound phase benchmarks share: a fresh
// host directory tree, the DOS form of its host paths, and the settings, the
// log and the current directory pointed at the gateway it holds.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_context.h"
#include "platform/drives.h"

namespace zv::bench {

// "C:", the host path with backslashes, and a trailing backslash.
inline std::string dosForm(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return "C:" + path + "\\";
}

// An empty temporary directory named `prefix` and a random number, holding
// the given sub-directories.
inline std::filesystem::path makeSiteRoot(const std::string& prefix,
                                          std::initializer_list<const char*> directories) {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(std::rand()));
    std::filesystem::remove_all(root);
    for (const char* directory : directories) {
        std::filesystem::create_directories(root / directory);
    }
    return root;
}

inline void enterSite(const gateway::control::RunContext& context) {
    common::setSettingsDirectory(context.publicDirectory());
    gateway::control::setLogGatewayDirectory(context.gatewayDirectory);
    if (!platform::changeDirectory(context.publicDirectory())) {
        std::abort();  // the utilities would not be found: nothing worth measuring
    }
}

}  // namespace zv::bench
