// find-first/find-next over a snapshot of a host directory, and the DOS
// wildcard rules. A name and a pattern are split at their last dot into base
// and extension; a pattern without a dot matches names without extension,
// except "*", which, like "*.*", matches every name.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/drives.h"

namespace zv::platform {

namespace {

// '*' any run of characters, '?' exactly one, others equal ignoring case.
bool matchesPart(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    // The latest '*' and the first name character it has not yet taken. A mismatch comes back
    // here, so only this one star is ever widened and no recursion is needed.
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            // The star takes one more character and the rest of the pattern is tried again: "ABAC"
            // against "*AC" fails at 'B', restarts at n = 1, then at n = 2, where "AC" fits.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can be left over: "AB" fits
    // "AB*" but not "AB?".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

void splitAtLastDot(std::string_view text, std::string_view& base, std::string_view& extension,
                    bool& hasDot) {
    // "A.B.TXT" gives "A.B" and "TXT". "NAME." and "NAME" both have an empty extension; only
    // hasDot tells them apart.
    std::size_t dot = text.rfind('.');
    hasDot = dot != std::string_view::npos;
    base = hasDot ? text.substr(0, dot) : text;
    extension = hasDot ? text.substr(dot + 1) : std::string_view();
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

bool matchesDosPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*") {
        return true;
    }
    std::string_view nameBase;
    std::string_view nameExtension;
    std::string_view patternBase;
    std::string_view patternExtension;
    bool nameDot = false;
    bool patternDot = false;
    splitAtLastDot(name, nameBase, nameExtension, nameDot);
    splitAtLastDot(pattern, patternBase, patternExtension, patternDot);
    if (!patternDot) {
        return nameExtension.empty() && !nameDot && matchesPart(nameBase, patternBase);
    }
    // A name without a dot counts as having an empty extension, so "README" matches "README.*".
    return matchesPart(nameBase, patternBase) && matchesPart(nameExtension, patternExtension);
}

bool FileSearch::first(const std::string& pattern, bool includeDirectories) {
    // Cleared before anything can fail, so that next() after a failed search does not hand out
    // entries of the one before.
    entries_.clear();
    index_ = 0;
    current_ = FindEntry{};
    std::size_t cut = pattern.size();
    // Cuts after the last separator or after a leading drive colon: "F:*.TXT" becomes "F:" and
    // "*.TXT".
    while (cut > 0 && !isSeparator(pattern[cut - 1]) && !(cut == 2 && pattern[1] == ':')) {
        --cut;
    }
    directory_ = pattern.substr(0, cut);
    std::string namePattern = pattern.substr(cut);
    if (namePattern.empty()) {
        namePattern = "*.*";
    }
    // A bare pattern searches the current directory.
    std::optional<std::string> host = hostPath(directory_.empty() ? std::string(".") : directory_);
    if (!host) {
        return false;
    }
    hostDirectory_ = *host;
    DIR* listing = ::opendir(host->c_str());
    if (listing == nullptr) {
        return false;
    }
    while (dirent* item = ::readdir(listing)) {
        std::string name = item->d_name;
        if (name == "." || name == ".." || !matchesDosPattern(name, namePattern)) {
            continue;
        }
        struct stat info {};
        std::string full = (hostDirectory_ == "/" ? "" : hostDirectory_) + "/" + name;
        // stat follows symbolic links: a link to a directory counts as a directory, and a link
        // whose target is missing is left out.
        if (::stat(full.c_str(), &info) != 0) {
            continue;
        }
        bool directory = S_ISDIR(info.st_mode);
        if (directory && !includeDirectories) {
            continue;
        }
        FindEntry entry;
        entry.name = name;
        entry.directory = directory;
        // Read-only means that nobody has a write bit, whatever this process itself may do.
        entry.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        entry.size = directory ? 0 : static_cast<std::int64_t>(info.st_size);
        entry.stamp = FileStamp{static_cast<std::int64_t>(info.st_mtim.tv_sec),
                                static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
        entry.modified = localDateTimeOf(info.st_mtim.tv_sec);
        entries_.push_back(std::move(entry));
    }
    ::closedir(listing);
    // readdir gives no fixed order. Names that differ only in case are ordered by their bytes, so
    // the result is the same on each run.
    std::sort(entries_.begin(), entries_.end(), [](const FindEntry& a, const FindEntry& b) {
        int order = compareUpperFolded(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return advance();
}

bool FileSearch::next() {
    return advance();
}

// Hands out the next entry of the snapshot without asking the disk, so it may name a file removed
// since. It shares its position with next().
bool FileSearch::nextListed() {
    if (index_ >= entries_.size()) {
        current_ = FindEntry{};
        return false;
    }
    current_ = entries_[index_++];
    return true;
}

bool FileSearch::advance() {
    while (index_ < entries_.size()) {
        // The index moves on even when the entry turns out to be gone, so the loop ends. Size,
        // times and attributes stay as first() read them; only the name's existence is checked
        // again.
        FindEntry& candidate = entries_[index_++];
        struct stat info {};
        std::string full = (hostDirectory_ == "/" ? "" : hostDirectory_) + "/" + candidate.name;
        if (::lstat(full.c_str(), &info) != 0) {
            continue;  // removed since the search began
        }
        current_ = candidate;
        return true;
    }
    current_ = FindEntry{};
    return false;
}

}  // namespace zv::platform
