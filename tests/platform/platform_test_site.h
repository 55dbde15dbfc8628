// A temporary host directory mapped as drive F: and made current, for the
// DOS layer tests; removed again with the drive table restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/drives.h"
#include "platform/netware.h"

class PlatformSite : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zvplatform.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        char real[PATH_MAX];
        // The temporary path may run through a symbolic link. Tests compare `root` with host paths
        // as plain text, so it is stored resolved.
        ASSERT_NE(::realpath(pattern, real), nullptr);
        root = real;
        ASSERT_EQ(::getcwd(savedCwd, sizeof savedCwd), savedCwd);
        mapDrives("F=" + root);
        ASSERT_EQ(::chdir(root.c_str()), 0);
        // Last on purpose: the drive table is reset once the variable and the working directory
        // are both in place.
        zv::platform::resetDrivesForTesting();
    }
    // The variables are cleared before each reset so that the next test does not inherit them, and
    // the process leaves the directory before it is deleted.
    void TearDown() override {
        ::unsetenv("ZV_NETWORK");
        ::unsetenv("NONETWARE");
        zv::platform::resetNetworkForTesting();
        ::unsetenv("ZV_DRIVES");
        [[maybe_unused]] int back = ::chdir(savedCwd);
        zv::platform::resetDrivesForTesting();
        std::error_code ignored;
        // A test may have taken rights away from the root, which would stop the removal. Errors go
        // to `ignored`, so these two calls do not throw for them.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    void mapDrives(const std::string& value) { ::setenv("ZV_DRIVES", value.c_str(), 1); }
    // Creates a host file (and its directories) below the site root.
    std::string makeFile(const std::string& relative, const std::string& content = "") {
        // `relative` must not start with a slash: joining an absolute path would drop the root and
        // write outside the site.
        std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string makeDirectory(const std::string& relative) {
        std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path);
        return path.string();
    }
    // A file that cannot be opened reads as an empty string, so this alone does not tell a missing
    // file from an empty one.
    std::string readHost(const std::string& relative) {
        std::ifstream input(std::filesystem::path(root) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(input), {});
    }

    std::string root;
    char savedCwd[PATH_MAX] = {};
};
