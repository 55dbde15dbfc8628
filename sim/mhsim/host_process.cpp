// fork and execve for the MHS host stand-in (see host_process.h). The child
// changes into the working directory and replaces its environment entries
// before the exec; no shell is involved. Scratch directories are locked with
// flock on the directory itself, which the kernel lets go when a run dies.
#include "sim/mhsim/host_process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/environment.h"

extern char** environ;

namespace zv::sim {

int runHostProgram(const HostProgramRun& run, std::string* problem) {
    if (access(run.programPath.c_str(), X_OK) != 0) {
        *problem = run.programPath + ": " + std::strerror(errno);
        return -1;
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : run.environment) {
            replaced = replaced || text.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) {
            environment.push_back(text);
        }
    }
    for (const auto& [name, value] : run.environment) {
        environment.push_back(name + "=" + value);
    }
    std::vector<char*> argv;
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    // The pipe tells the parent whether the exec happened: it is closed on
    // exec, or carries the child's errno when chdir or exec failed.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        *problem = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    pid_t child = fork();
    if (child < 0) {
        *problem = std::string("fork: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (child == 0) {
        close(report[0]);
        int error = 0;
        if (chdir(run.workingDirectory.c_str()) != 0) {
            error = errno;
        } else {
            execve(run.programPath.c_str(), argv.data(), envp.data());
            error = errno;
        }
        ssize_t written = write(report[1], &error, sizeof error);
        (void)written;
        _exit(127);
    }
    close(report[1]);
    int childError = 0;
    ssize_t got;
    do {
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof childError)) {
        *problem = run.programPath + ": " + std::strerror(childError);
        return -1;
    }
    if (WIFSIGNALED(status)) {
        *problem = run.programPath + " ended by signal " + std::to_string(WTERMSIG(status));
        return 255;
    }
    return WEXITSTATUS(status);
}

namespace {

constexpr const char* kScratchPrefix = "mhsim.";

std::filesystem::path scratchBase() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : base;
}

// The scratch directories of stopped runs: named like ours, of our user,
// and not locked by a live run.
void removeAbandonedScratchDirectories(const std::filesystem::path& base) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kScratchPrefix, 0) != 0 || name.size() != 12 || !entry.is_directory(error) ||
            entry.is_symlink(error)) {
            continue;
        }
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) != 0 || info.st_uid != geteuid()) {
            continue;
        }
        const int fd = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::filesystem::remove_all(entry.path(), error);
        }
        close(fd);
    }
}

}  // namespace

std::optional<ScratchDirectory> makeScratchDirectory() {
    const std::filesystem::path base = scratchBase();
    removeAbandonedScratchDirectories(base);
    std::string pattern = (base / (std::string(kScratchPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    ScratchDirectory scratch{pattern, open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (scratch.lock < 0 || flock(scratch.lock, LOCK_EX | LOCK_NB) != 0) {
        removeScratchDirectory(scratch);
        return std::nullopt;
    }
    return scratch;
}

void removeScratchDirectory(ScratchDirectory& directory) {
    std::error_code error;
    std::filesystem::remove_all(directory.path, error);
    if (directory.lock >= 0) {
        close(directory.lock);
        directory.lock = -1;
    }
}

std::string ownProgramDirectory() {
    std::optional<std::string> self = platform::executablePath();
    if (!self) {
        return ".";
    }
    return std::filesystem::path(*self).parent_path().string();
}

}  // namespace zv::sim
