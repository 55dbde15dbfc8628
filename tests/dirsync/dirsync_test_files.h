// Files for the directory-sync tests: a fresh scratch directory per test and
// whole-file reads and writes of raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace zv::gateway::dirsync::testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// An empty directory of its own for the running test: prefix, test name and
// a random number under the test temporary directory.
inline fs::path freshTestDirectory(const std::string& prefix) {
    const fs::path dir = fs::path(::testing::TempDir()) /
                         (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                          "_" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace zv::gateway::dirsync::testing
