// The scratch site and input helpers of the fuzz targets (see fuzz_target.h).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/settings_file.h"
#include "gateway/control/activity_log.h"
#include "platform/drives.h"
#include "tests/fuzz/fuzz_target.h"

namespace zv::fuzz {

namespace fs = std::filesystem;

namespace {

// Builds the temporary directory tree that fuzz targets read their inputs from, and keeps the list
// of registered targets. The first Site::get() creates the tree, maps it as drive F:, silences
// standard output and fills the run context; later calls reuse that one site, so files stay
// between inputs until a target clears them. File helpers take paths relative to the drive root.
// The list is a function-local static because targets register during static initialization,
// possibly before this file's own globals are constructed.
std::vector<RegisteredTarget>& targets() {
    static std::vector<RegisteredTarget> all;
    return all;
}

// Copy of the site's root for removeSite, since an atexit handler takes no arguments.
std::string siteRoot;

// Leaves the tree before deleting it, in case the working directory lies inside. The error_code
// overloads keep file system errors from throwing during exit.
void removeSite() {
    std::error_code ignored;
    fs::current_path("/", ignored);
    if (!siteRoot.empty()) {
        fs::remove_all(siteRoot, ignored);
    }
}

}  // namespace

// Returns the list size after adding, so the first target gets 1.
int registerTarget(const char* name, TargetFunction function) {
    targets().push_back({name, function});
    return static_cast<int>(targets().size());
}

const std::vector<RegisteredTarget>& registeredTargets() {
    return targets();
}

Site& Site::get() {
    static Site site;
    return site;
}

Site::Site() {
    // A memory file system where there is one: the targets write a file per input.
    const char* base = std::getenv("ZV_FUZZ_TMPDIR");
    // The temporary path behind c_str() lives until the end of this full expression, long enough
    // to be copied into fs::path.
    std::string pattern =
        (fs::path(base != nullptr ? base : fs::temp_directory_path().c_str()) / "zvfuzzXXXXXX")
            .string();
    // mkdtemp replaces the six X characters in place, so pattern must be a writable buffer.
    root_ = ::mkdtemp(pattern.data());
    siteRoot = root_;
    std::atexit(removeSite);
    ::setenv("ZV_DRIVES", ("C=/,F=" + root_).c_str(), 1);
    ::unsetenv("ZV_NETWORK");
    platform::resetDrivesForTesting();
    for (const char* dir : {"MAIL/PUBLIC", "MAIL/ZVCFG", "MAIL/GATES/CCMAIL/PUBLIC",
                            "MAIL/GATES/CCMAIL/IN", "MAIL/GATES/CCMAIL/IPARCEL",
                            "MAIL/GATES/CCMAIL/OUT", "MAIL/GATES/CCMAIL/OPARCEL", "TEMP"}) {
        fs::create_directories(fs::path(root_) / dir);
    }
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "fuzz site: standard output stays as it is\n");
    }
    context_.gatewayDirectory = "F:\\MAIL\\GATES\\CCMAIL\\";
    context_.gatewayName = "CCMAIL";
    context_.tempDirectory = "F:\\TEMP\\";
    context_.mailRoot = "F:\\MAIL\\";
    context_.smfVersionLine = "\x03\n";
    context_.settings.gatewayName = "MHSGATE";
    context_.settings.postOfficeName = "ACCOUNTING";
    context_.settings.smf71LongName = "CCMAIL";
    gateway::control::setLogGatewayDirectory(context_.gatewayDirectory);
    common::setSettingsDirectory(context_.publicDirectory());
}

std::string Site::dos(std::string_view relative) const {
    std::string path = "F:\\";
    for (char c : relative) {
        path += c == '/' ? '\\' : c;
    }
    return path;
}

std::string Site::host(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
}

// Replaces existing content but creates no directories: the parent must already exist.
void Site::write(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Site::read(std::string_view relative) const {
    std::ifstream in(host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Site::remove(std::string_view relative) const {
    std::error_code ignored;
    fs::remove(host(relative), ignored);
}

// A missing directory yields an end iterator, so nothing happens. Subdirectories go with their
// contents.
void Site::empty(std::string_view relative) const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(host(relative), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name != "ZVCCMAIL.LOG" && name != "ZVCCMAIL.BAK") {
            fs::remove_all(entry.path(), ignored);
        }
    }
}

void Site::resetLog() const {
    // The log stays open from one input to the next, as through a run of
    // the gateway; reopening it for every input cost more than most reads.
    constexpr std::uintmax_t kLogLimit = 1 << 20;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(host(gatewayPublic() + "ZVCCMAIL.LOG"), error);
    // A missing log sets error and falls through to the cleanup, where remove tolerates absent
    // files.
    if (!error && size < kLogLimit) {
        return;
    }
    // Close before deleting, or an open handle would go on writing to the unlinked file.
    gateway::control::closeLog();
    remove(gatewayPublic() + "ZVCCMAIL.LOG");
    remove(gatewayPublic() + "ZVCCMAIL.BAK");
}

// With separator "," and limit 2, "a,b,c" gives "a" and "b,c"; limit 0 or 1 gives the whole input.
// Parts are views into the caller's bytes and must not outlive them.
std::vector<std::string_view> splitInput(std::string_view bytes, std::string_view separator,
                                         std::size_t limit) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < limit) {
        const std::size_t at = bytes.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + separator.size());
    }
    parts.push_back(bytes);
    return parts;
}

}  // namespace zv::fuzz
