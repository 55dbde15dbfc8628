// A temporary directory standing as drive F: for unit tests of code that
// speaks DOS paths: ZV_DRIVES is set to C=/,F=<directory> and the platform's
// drive table re-read. Removed again at the end of the test.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drives.h"

namespace zv::testing {

class TempDrive {
  public:
    TempDrive() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zvtestXXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        ::setenv("ZV_DRIVES", ("C=/,F=" + root_.string()).c_str(), 1);
        platform::resetDrivesForTesting();
    }
    ~TempDrive() {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root_, ignored);
        platform::resetDrivesForTesting();
    }
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    // The host path of a path relative to the drive's root ("PUBLIC/X").
    std::filesystem::path host(const std::string& relative = "") const { return root_ / relative; }

    void write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(host(relative).parent_path());
        std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names in a directory of the drive, sorted.
    std::vector<std::string> names(const std::string& relative) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(host(relative))) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(host(relative));
    }

  private:
    std::filesystem::path root_;
};

}  // namespace zv::testing
