// A throw-away gateway directory for the outbound unit tests (IN, IPARCEL
// and PUBLIC under a fresh host temporary directory), the log pointed there,
// and helpers to put and read files by their host paths.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gateway/control/activity_log.h"
#include "gateway/control/run_context.h"

namespace zv::gateway::outbound::testing {

// Builds a private gateway tree on the host disk and hands out a run context that names it by DOS
// path. Code under test works through the backslash paths in `context`, while the tests reach the
// same files through `host`, `put`, `read`, `exists` and `list` with slash paths relative to
// `root_`. The log setting is shared by the whole process, so the destructor closes the log before
// it deletes the tree.
class TestSite {
  public:
    TestSite() {
        std::random_device random;
        // Two random draws go into the name, so test processes running at the same time do not
        // share a directory.
        root_ = std::filesystem::temp_directory_path() /
                ("zv-outbound-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::remove_all(root_);
        for (const char* dir : {"IN", "IPARCEL", "PUBLIC"}) {
            std::filesystem::create_directories(root_ / dir);
        }
        context.gatewayDirectory = dosForm(root_.string()) + "\\";
        context.gatewayName = "CCGATE";
        context.smfVersionLine = "\x03\n";
        control::setLogGatewayDirectory(context.gatewayDirectory);
    }
    ~TestSite() {
        control::closeLog();
        std::filesystem::remove_all(root_);
    }

    static std::string dosForm(std::string hostPath) {
        for (char& c : hostPath) {
            if (c == '/') {
                c = '\\';
            }
        }
        return "C:" + hostPath;
    }

    std::filesystem::path host(const std::string& relative) const { return root_ / relative; }

    void put(const std::string& relative, const std::string& bytes) const {
        std::ofstream out(host(relative), std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened reads as an empty string, so use `exists` to tell a missing
    // file from an empty one.
    std::string read(const std::string& relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(host(relative));
    }
    // File names in a directory, ascending.
    std::vector<std::string> list(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(host(relative))) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string log() const { return read("PUBLIC/ZVCCMAIL.LOG"); }

    control::RunContext context;

  private:
    std::filesystem::path root_;
};

}  // namespace zv::gateway::outbound::testing
