// A preloaded library for the fault tests: it counts the calls by which a
// program changes files and SIGKILLs the program (or its whole process group)
// just before the chosen call, so a kill lands on an exact, repeatable point
// between two changes. Settings come from the environment:
//   ZVF_TARGET  program name (as started, e.g. INPOST.EXE, IMPORT.EXE)
//   ZVF_RUN     which start of that program in this cycle (1 = the first)
//   ZVF_AT      the number of the change call to stop in front of (0: none)
//   ZVF_GROUP   1: kill the process group (a machine that stops), else the program
//   ZVF_DIR     directory of the start counters and of the record "calls"
// Each start of a program named in ZVF_DIR's counters appends "NAME RUN COUNT"
// to ZVF_DIR/calls when it ends, and "NAME RUN KILLED AT before CALL FILE"
// before a kill.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

bool g_active = false;  // ZVF_DIR set: this program is counted
bool g_target = false;  // this start is the one to kill
bool g_group = false;
long g_at = 0;
long g_count = 0;
long g_run = 0;
char g_name[64] = "";
char g_dir[512] = "";

// Appends one line to ZVF_DIR/calls through raw system calls, so the record
// itself is never counted.
void record(const char* line) {
    char path[600];
    snprintf(path, sizeof path, "%s/calls", g_dir);
    const int fd = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (fd >= 0) {
        syscall(SYS_write, fd, line, strlen(line));
        syscall(SYS_close, fd);
    }
}

// The number of this start of the program in the cycle: one byte more in
// ZVF_DIR/NAME.starts for every start.
long countStart() {
    char path[600];
    snprintf(path, sizeof path, "%s/%s.starts", g_dir, g_name);
    const int fd = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, path, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (fd < 0) {
        return 0;
    }
    syscall(SYS_write, fd, "x", 1);
    struct stat info;
    long size = 0;
    if (syscall(SYS_fstat, fd, &info) == 0) {
        size = static_cast<long>(info.st_size);
    }
    syscall(SYS_close, fd);
    return size;
}

__attribute__((constructor)) void setUp() {
    const char* dir = getenv("ZVF_DIR");
    const char* name = program_invocation_short_name;
    if (dir == nullptr || *dir == '\0' || name == nullptr) {
        return;
    }
    snprintf(g_dir, sizeof g_dir, "%s", dir);
    snprintf(g_name, sizeof g_name, "%s", name);
    g_active = true;
    g_run = countStart();
    const char* target = getenv("ZVF_TARGET");
    const char* run = getenv("ZVF_RUN");
    const char* at = getenv("ZVF_AT");
    const char* group = getenv("ZVF_GROUP");
    g_target = target != nullptr && strcmp(target, g_name) == 0 && run != nullptr &&
               atol(run) == g_run && at != nullptr && atol(at) > 0;
    g_at = at != nullptr ? atol(at) : 0;
    g_group = group != nullptr && strcmp(group, "1") == 0;
}

__attribute__((destructor)) void tearDown() {
    if (g_active) {
        char line[200];
        snprintf(line, sizeof line, "%s %ld %ld\n", g_name, g_run, g_count);
        record(line);
    }
}

// The file a descriptor stands for, for the record of a kill.
void pathOf(int fd, char* out, std::size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const long length = syscall(SYS_readlinkat, AT_FDCWD, link, out, size - 1);
    out[length > 0 ? length : 0] = '\0';
}

// Called in front of every change (the call's name and the file it changes,
// or its descriptor); stops the program before the chosen one.
void changing(const char* call, const char* path, int fd = -1) {
    if (!g_active) {
        return;
    }
    ++g_count;
    if (g_target && g_count == g_at) {
        char file[512] = "";
        if (path == nullptr && fd >= 0) {
            pathOf(fd, file, sizeof file);
            path = file;
        }
        char line[800];
        snprintf(line, sizeof line, "%s %ld KILLED %ld before %s %s\n", g_name, g_run, g_count,
                 call, path != nullptr ? path : "");
        record(line);
        if (g_group) {
            kill(0, SIGKILL);
        }
        kill(getpid(), SIGKILL);
    }
}

bool writes(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (writes(flags)) {
        changing("open", path);
    }
    static auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (writes(flags)) {
        changing("open", path);
    }
    static auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (writes(flags)) {
        changing("open", path);
    }
    static auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(dirfd, path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (fd > 2) {
        changing("write", nullptr, fd);
    }
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    changing("pwrite", nullptr, fd);
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return real(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    changing("pwrite", nullptr, fd);
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    return real(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    if (fd > 2) {
        changing("write", nullptr, fd);
    }
    static auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return real(fd, parts, count);
}

int rename(const char* from, const char* to) {
    changing("rename", from);
    static auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    changing("rename", from);
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    changing("rename", from);
    static auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    changing("unlink", path);
    static auto real = next<int (*)(const char*)>("unlink");
    return real(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    changing("unlink", path);
    static auto real = next<int (*)(int, const char*, int)>("unlinkat");
    return real(dirfd, path, flags);
}

int remove(const char* path) {
    changing("unlink", path);
    static auto real = next<int (*)(const char*)>("remove");
    return real(path);
}

int link(const char* from, const char* to) {
    changing("link", to);
    static auto real = next<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int symlink(const char* from, const char* to) {
    changing("symlink", to);
    static auto real = next<int (*)(const char*, const char*)>("symlink");
    return real(from, to);
}

int ftruncate(int fd, off_t length) {
    changing("ftruncate", nullptr, fd);
    static auto real = next<int (*)(int, off_t)>("ftruncate");
    return real(fd, length);
}

int ftruncate64(int fd, off_t length) {
    changing("ftruncate", nullptr, fd);
    static auto real = next<int (*)(int, off_t)>("ftruncate64");
    return real(fd, length);
}

int fsync(int fd) {
    changing("fsync", nullptr, fd);
    static auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd) {
    changing("fsync", nullptr, fd);
    static auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

int mkdir(const char* path, mode_t mode) {
    changing("mkdir", path);
    static auto real = next<int (*)(const char*, mode_t)>("mkdir");
    return real(path, mode);
}

int rmdir(const char* path) {
    changing("rmdir", path);
    static auto real = next<int (*)(const char*)>("rmdir");
    return real(path);
}

}  // extern "C"
