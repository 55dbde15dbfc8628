// A scratch directory per test and raw file access, for tests that look at
// the bytes the store and the table leave on disk.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "platform/dos_file.h"

namespace zv::gateway::store::testing {

class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("zvstore-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A host path inside the directory (the DOS layer takes host paths).
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::string& path) {
    platform::DosFile file = platform::openFile(path, platform::Access::Read);
    std::string bytes;
    char buffer[4096];
    long got = 0;
    while (file.isOpen() && (got = file.read(buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    platform::DosFile file = platform::createFile(path);
    ASSERT_TRUE(file.write(bytes));
}

inline std::string u32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

inline std::string u16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

}  // namespace zv::gateway::store::testing
