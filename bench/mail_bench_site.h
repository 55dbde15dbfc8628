// The site the inbound and outbound phase benchmarks share: a fresh host
// directory tree, the DOS form of its paths, the gateway's run context with
// the settings, log and current directory pointed at it, and the runs in it.
#pragma once

#include <benchmark/benchmark.h>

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

// The run context of the gateway in `root`, swapping off, with the given
// cc:Mail path, the site entered; the caller adds its own settings.
inline gateway::control::RunContext siteContext(const std::filesystem::path& root,
                                                const std::string& gatewayName,
                                                const std::string& smfVersionLine,
                                                const std::filesystem::path& ccMailPath) {
    gateway::control::RunContext context;
    context.gatewayDirectory = dosForm(root.string());
    context.gatewayName = gatewayName;
    context.smfVersionLine = smfVersionLine;
    context.swapEnabled = false;
    context.settings.ccMailPath = dosForm(ccMailPath.string());
    enterSite(context);
    return context;
}

// Makes the site, runs the benchmarks named on the command line against it
// (`site` points at its context meanwhile), then closes the log and removes
// `root`, the directory makeSite filled in.
inline int runInSite(int argc, char** argv,
                     gateway::control::RunContext (*makeSite)(const std::string& self),
                     gateway::control::RunContext*& site, const std::filesystem::path& root) {
    gateway::control::RunContext context = makeSite(argv[0]);
    site = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gateway::control::closeLog();
    site = nullptr;
    std::filesystem::remove_all(root);
    return 0;
}

}  // namespace zv::bench
