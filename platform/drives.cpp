// The drive table and the mapping of DOS paths onto host paths. The table is
// read from ZV_DRIVES and the host's current directory at first use; each
// drive keeps its current directory as the on-disk names of its components
// below the drive's root, so ".." can never leave the root. The on-disk names
// found for the directories of a path are remembered for the run; only the
// last component is looked up every time, and a miss below a remembered
// directory that no longer opens resolves the whole path again.
#include "platform/drives.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/environment.h"
#include "platform/host_lookup.h"
#include "platform/host_name_match.h"
#include "platform/netware.h"

namespace zv::platform {

namespace {

struct Drive {
    bool local = false;
    bool remote = false;
    std::string host;              // host directory, no trailing "/" (except the root "/")
    std::string realHost;          // the same with symbolic links resolved, to match getcwd()
    std::string share;             // "\\SERVER\VOL" of a redirected drive
    std::vector<std::string> cwd;  // current directory, components below the root
    bool mapped() const { return local || remote; }
};

struct Table {
    std::array<Drive, kLastDrive + 1> drives;
    int current = 3;
};

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Applies the components of `path` (either separator) to `components`:
// "." is dropped and ".." removes the last one, never going above the root.
void applyComponents(std::string_view path, std::vector<std::string>& components) {
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && isSeparator(path[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < path.size() && !isSeparator(path[i])) {
            ++i;
        }
        std::string_view part = path.substr(start, i - start);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        // DOS drops trailing dots: "NAME." names NAME.
        while (part.size() > 1 && part.back() == '.' && part != "..") {
            part.remove_suffix(1);
        }
        if (part == "." || part == "..") {
            continue;
        }
        components.emplace_back(part);
    }
}

std::string joinHost(const std::string& root, const std::vector<std::string>& components) {
    std::string result = root;
    for (const std::string& part : components) {
        if (result.empty() || result.back() != '/') {
            result += '/';
        }
        result += part;
    }
    return result.empty() ? "/" : result;
}

std::string joinDos(const std::vector<std::string>& components) {
    std::string result;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) {
            result += '\\';
        }
        result += components[i];
    }
    return result;
}

// "/a//b/./c/../d/" -> "/a/b/d"; ".." stops at "/".
std::string lexicalHost(const std::string& host) {
    std::vector<std::string> components;
    std::size_t i = 0;
    while (i < host.size()) {
        while (i < host.size() && host[i] == '/') {
            ++i;
        }
        std::size_t start = i;
        while (i < host.size() && host[i] != '/') {
            ++i;
        }
        std::string part = host.substr(start, i - start);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        components.push_back(part);
    }
    return joinHost("/", components);
}

std::string realDirectory(const std::string& host) {
    char buffer[PATH_MAX];
    if (::realpath(host.c_str(), buffer) != nullptr) {
        return buffer;
    }
    return host;
}

// Length of `root` when it holds `path` (component-wise), else npos.
std::size_t holds(const std::string& root, const std::string& path) {
    if (root == "/") {
        return 1;
    }
    if (path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                         path[root.size()] == '/')) {
        return root.size();
    }
    return std::string::npos;
}

// holds(root, directory + name) != npos, without joining them.
bool holdsJoined(const std::string& root, std::string_view directory, std::string_view name) {
    if (root == "/") {
        return true;
    }
    const std::size_t size = directory.size() + name.size();
    const std::size_t inDirectory = std::min(root.size(), directory.size());
    if (size < root.size() || directory.compare(0, inDirectory, root, 0, inDirectory) != 0 ||
        name.compare(0, root.size() - inDirectory, std::string_view(root).substr(inDirectory)) !=
            0) {
        return false;
    }
    if (size == root.size()) {
        return true;
    }
    const std::size_t next = root.size();
    return (next < directory.size() ? directory[next] : name[next - directory.size()]) == '/';
}

struct HostMatch {
    int drive = 0;
    std::vector<std::string> rest;
};

std::optional<HostMatch> driveHolding(const Table& table, const std::string& host) {
    std::string path = lexicalHost(host);
    HostMatch best;
    std::size_t bestLength = 0;
    std::string bestRoot;
    for (int d = kFirstDrive; d <= kLastDrive; ++d) {
        const Drive& drive = table.drives[d];
        if (!drive.mapped()) {
            continue;
        }
        for (const std::string& root : {drive.host, drive.realHost}) {
            std::size_t length = holds(root, path);
            if (length != std::string::npos && (best.drive == 0 || length > bestLength)) {
                best.drive = d;
                bestLength = length;
                bestRoot = root;
            }
        }
    }
    if (best.drive == 0) {
        return std::nullopt;
    }
    applyComponents(std::string_view(path).substr(bestRoot == "/" ? 0 : bestRoot.size()),
                    best.rest);
    return best;
}

void setDrive(Drive& drive, const std::string& host) {
    drive.host = lexicalHost(host);
    drive.realHost = realDirectory(drive.host);
    drive.cwd.clear();
}

Table loadTable() {
    Table table;
    setDrive(table.drives[3], "/");
    table.drives[3].local = true;
    std::string drivesValue = environmentValue("ZV_DRIVES").value_or("");
    std::size_t i = 0;
    while (i <= drivesValue.size()) {
        std::size_t comma = drivesValue.find(',', i);
        if (comma == std::string::npos) {
            comma = drivesValue.size();
        }
        std::string entry = drivesValue.substr(i, comma - i);
        i = comma + 1;
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.front()))) {
            entry.erase(entry.begin());
        }
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back()))) {
            entry.pop_back();
        }
        if (entry.size() < 3 || !std::isalpha(static_cast<unsigned char>(entry[0])) ||
            entry[1] != '=' || entry[2] != '/') {
            continue;
        }
        int number = upperAscii(entry[0]) - 'A' + 1;
        if (number < 3 || number > kLastDrive) {
            continue;  // A: and B: stay removable drives without a medium
        }
        Drive& drive = table.drives[number];
        setDrive(drive, entry.substr(2));
        drive.local = true;
    }
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) != nullptr) {
        if (std::optional<HostMatch> match = driveHolding(table, buffer)) {
            table.current = match->drive;
            table.drives[match->drive].cwd = match->rest;
        }
    }
    if (!table.drives[table.current].mapped()) {
        table.current = 3;
    }
    return table;
}

Table& table() {
    static Table instance = loadTable();
    return instance;
}

Drive* mappedDrive(int number) {
    if (number < kFirstDrive || number > kLastDrive) {
        return nullptr;
    }
    Drive& drive = table().drives[number];
    return drive.mapped() ? &drive : nullptr;
}

// A DOS path taken apart: the host root it starts from and the components
// below it (before case matching).
struct Location {
    int drive = 0;      // 0 for a UNC path
    std::string root;   // host directory of the drive or share
    std::string share;  // "\\SERVER\VOL" when the path is on a share
    std::vector<std::string> components;
};

std::optional<Location> locate(const std::string& path) {
    Location location;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // Server and volume come first; ".." below them stops at the volume.
        std::vector<std::string> raw;
        std::string_view text = std::string_view(path).substr(2);
        std::size_t i = 0;
        for (int n = 0; n < 2; ++n) {
            while (i < text.size() && isSeparator(text[i])) {
                ++i;
            }
            std::size_t start = i;
            while (i < text.size() && !isSeparator(text[i])) {
                ++i;
            }
            raw.emplace_back(text.substr(start, i - start));
        }
        if (raw[0].empty() || raw[1].empty() || raw[0] == ".." || raw[1] == "..") {
            return std::nullopt;
        }
        std::optional<std::string> root = hostDirectoryOfShare(raw[0], raw[1]);
        if (!root) {
            return std::nullopt;
        }
        location.root = *root;
        location.share = "\\\\" + upperAscii(raw[0]) + "\\" + upperAscii(raw[1]);
        applyComponents(text.substr(i), location.components);
        return location;
    }
    if (!path.empty() && path[0] == '/') {
        std::optional<HostMatch> match = driveHolding(table(), path);
        if (!match) {
            return std::nullopt;
        }
        Drive& drive = table().drives[match->drive];
        location.drive = match->drive;
        location.root = drive.host;
        location.share = drive.remote ? drive.share : "";
        location.components = match->rest;
        return location;
    }
    std::string_view rest = path;
    int number = table().current;
    if (path.size() >= 2 && path[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(path[0]))) {
            return std::nullopt;
        }
        number = upperAscii(path[0]) - 'A' + 1;
        rest = rest.substr(2);
    }
    Drive* drive = mappedDrive(number);
    if (drive == nullptr) {
        return std::nullopt;
    }
    location.drive = number;
    location.root = drive->host;
    location.share = drive->remote ? drive->share : "";
    if (rest.empty() || !isSeparator(rest[0])) {
        location.components = drive->cwd;
    }
    applyComponents(rest, location.components);
    return location;
}

// The on-disk name for `name` in host directory `directory`: the name itself
// when it exists, else the first case-insensitive match in byte order.
// *opened (when given) is false when the directory could not be read;
// `last` (when given) learns what was found.
std::optional<std::string> matchName(const std::string& directory, const std::string& name,
                                     bool* opened = nullptr, HostLookup* last = nullptr,
                                     bool describeLast = true) {
    // A watched directory's names answer a miss, and a hit when brought up
    // to date for a caller that learns nothing more of it (the host answers
    // for the file at its use, as it would for one another program changed a
    // moment later). A spelling they hold otherwise (or, unwatched, the name
    // as given) is confirmed by its lstat, which tells the caller what it
    // is, and the full look-up follows when that fails.
    bool current = false;
    const std::optional<std::optional<std::string>> watched =
        watchedEntryIgnoringCase(directory, name, last == nullptr || !describeLast, &current);
    if (watched && (!*watched || current)) {
        if (opened != nullptr) {
            *opened = true;
        }
        if (last != nullptr) {
            last->last = *watched ? HostLookup::Last::Exists : HostLookup::Last::Missing;
        }
        return *watched;
    }
    const std::string& spelling = watched ? **watched : name;
    struct stat info {};
    if (::lstat(joinHost(directory, {spelling}).c_str(), &info) == 0) {
        if (opened != nullptr) {
            *opened = true;
        }
        if (last != nullptr) {
            last->last = HostLookup::Last::Exists;
            last->haveInfo = true;
            last->info = info;
        }
        return spelling;
    }
    const bool absent = errno == ENOENT;  // not, say, a name too long for the host
    bool readable = true;
    std::optional<std::string> found = rememberedEntryIgnoringCase(directory, name, &readable);
    if (opened != nullptr) {
        *opened = readable;
    }
    if (last != nullptr && readable && (found || absent)) {
        last->last = found ? HostLookup::Last::Exists : HostLookup::Last::Missing;
    }
    return found;
}

// On-disk names of path components that had more components below them:
// the host path as written (the directory above already matched) -> the
// name found. Names are only ever added as found on disk; what this process
// removes or renames is forgotten (see forgetHostName).
constexpr std::size_t kMaxRememberedNames = 4096;  // a bound for programs that walk many trees
std::unordered_map<std::string, std::string>& rememberedNames() {
    static std::unordered_map<std::string, std::string> names;
    return names;
}

// The same for whole directories, so a path below a directory met before
// costs one look-up: the root and the directory components as written ->
// the host directory and the on-disk components.
struct RememberedDirectory {
    std::string host;
    std::vector<std::string> components;
};
std::unordered_map<std::string, RememberedDirectory>& rememberedDirectories() {
    static std::unordered_map<std::string, RememberedDirectory> directories;
    return directories;
}

std::string directoryKey(const std::string& root, const std::vector<std::string>& components) {
    std::string key = root;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        key += '\0';
        key += components[i];
    }
    return key;
}

// Replaces each component by its on-disk name as far as the names exist.
// With `remember`, the names of the directories above the last component
// are taken from and added to the remembered ones. *stale (when given) is
// set when a remembered directory no longer opens; `last` (when given)
// learns what was found of the last component.
std::string matchComponents(const std::string& root, std::vector<std::string>& components,
                            bool remember = false, bool* stale = nullptr,
                            HostLookup* last = nullptr) {
    std::unordered_map<std::string, std::string>& names = rememberedNames();
    std::string current = root;
    bool matching = true;
    bool usedRemembered = false;
    std::size_t first = 0;
    std::string key;
    if (remember && components.size() > 1) {
        key = directoryKey(root, components);
        auto known = rememberedDirectories().find(key);
        if (known != rememberedDirectories().end()) {
            std::copy(known->second.components.begin(), known->second.components.end(),
                      components.begin());
            current = known->second.host;
            usedRemembered = true;
            first = components.size() - 1;
        }
    }
    for (std::size_t i = first; i < components.size(); ++i) {
        std::string& part = components[i];
        const bool directory = remember && i + 1 < components.size();
        const bool isLast = i + 1 == components.size();
        if (remember && isLast && matching && first == 0 && i > 0) {
            if (rememberedDirectories().size() >= kMaxRememberedNames) {
                rememberedDirectories().clear();
            }
            rememberedDirectories()[key] = {
                current, std::vector<std::string>(components.begin(), components.end() - 1)};
        }
        std::string written;
        if (matching && directory) {
            written = joinHost(current, {part});
            auto known = names.find(written);
            if (known != names.end()) {
                part = known->second;
                usedRemembered = true;
                current = joinHost(current, {part});
                continue;
            }
        }
        if (matching) {
            bool opened = true;
            if (std::optional<std::string> found =
                    matchName(current, part, &opened, isLast ? last : nullptr)) {
                part = *found;
                if (directory) {
                    if (names.size() >= kMaxRememberedNames) {
                        names.clear();
                    }
                    names[written] = part;
                }
            } else {
                matching = false;
                if (!opened && usedRemembered && stale != nullptr) {
                    *stale = true;
                }
            }
        }
        current = joinHost(current, {part});
    }
    return current;
}

// matchComponents through the remembered names; when a remembered
// directory has gone (another program removed or renamed it), every
// component is looked up afresh.
std::string matchRemembered(const std::string& root, std::vector<std::string>& components,
                            HostLookup* last = nullptr) {
    std::vector<std::string> written = components;
    bool stale = false;
    std::string host = matchComponents(root, components, true, &stale, last);
    if (!stale) {
        return host;
    }
    rememberedNames().clear();
    rememberedDirectories().clear();
    components = written;
    if (last != nullptr) {
        *last = HostLookup{};
    }
    return matchComponents(root, components, true, nullptr, last);
}

// The directories of DOS paths as taken apart by locate, remembered by
// their DOS form while the drive table and the current directories stay as
// they are (UNC paths are not: the network file names their volumes), with
// the key of a path below them. A path is its directory and a last name.
struct LocatedDirectory {
    Location location;
    std::string directoryKey;
};

struct LocatedPath {
    const LocatedDirectory* directory = nullptr;
    std::string_view name;
};

std::uint64_t& tableGeneration() {
    static std::uint64_t generation = 0;
    return generation;
}

void tableChanged() {
    ++tableGeneration();
}

// The path's plain last name, behind its directory part ("", a drive's
// "C:", or up to a separator); nothing for a last component locate would
// read otherwise ("." or "..", trailing dots) or a colon elsewhere.
std::optional<LocatedPath> splitPlainName(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]) && path[start - 1] != ':') {
        --start;
    }
    const std::string_view name = std::string_view(path).substr(start);
    if (name.empty() || name.back() == '.' || (start > 0 && path[start - 1] == ':' && start != 2)) {
        return std::nullopt;
    }
    return LocatedPath{nullptr, name};
}

std::optional<LocatedPath> locateRemembered(const std::string& path) {
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        return std::nullopt;
    }
    std::optional<LocatedPath> split = splitPlainName(path);
    if (!split) {
        return std::nullopt;
    }
    static std::unordered_map<std::string, LocatedDirectory> located;
    static std::uint64_t generation = 0;
    if (generation != tableGeneration()) {
        located.clear();
        generation = tableGeneration();
    }
    const std::string directory = path.substr(0, path.size() - split->name.size());
    auto known = located.find(directory);
    if (known == located.end()) {
        std::optional<Location> location = locate(directory);
        if (!location) {
            return std::nullopt;
        }
        if (located.size() >= kMaxRememberedNames) {
            located.clear();
        }
        location->components.emplace_back();  // the key of a path below it
        std::string key = directoryKey(location->root, location->components);
        location->components.pop_back();
        known = located.emplace(directory, LocatedDirectory{std::move(*location), std::move(key)})
                    .first;
    }
    split->directory = &known->second;
    return split;
}

// The whole location of a located path.
Location wholeLocation(const LocatedPath& path) {
    Location location = path.directory->location;
    location.components.emplace_back(path.name);
    return location;
}

// The host path of a located path whose directory is remembered: one look-up
// of the last component. Nothing when the directory is not remembered or no
// longer opens (matchRemembered then resolves the whole path).
std::optional<std::string> rememberedHost(const LocatedPath& path, HostLookup* last,
                                          bool describeLast = true) {
    if (path.directory->location.components.empty()) {
        return std::nullopt;
    }
    auto known = rememberedDirectories().find(path.directory->directoryKey);
    if (known == rememberedDirectories().end()) {
        return std::nullopt;
    }
    bool opened = true;
    const std::string name(path.name);
    std::optional<std::string> found =
        matchName(known->second.host, name, &opened, last, describeLast);
    if (!opened) {
        if (last != nullptr) {
            *last = HostLookup{};
        }
        return std::nullopt;
    }
    return joinHost(known->second.host, {found ? *found : name});
}

bool isNulName(std::string_view last) {
    return equalsIgnoreCaseAscii(last.substr(0, last.find('.')), "NUL");
}

bool isNulDevice(const std::vector<std::string>& components) {
    return !components.empty() && isNulName(components.back());
}

bool isHostDirectory(const std::string& host) {
    struct stat info {};
    return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int currentDrive() {
    return table().current;
}

bool setCurrentDrive(int number) {
    Drive* drive = mappedDrive(number);
    if (drive == nullptr) {
        return false;
    }
    std::vector<std::string> components = drive->cwd;
    std::string host = matchRemembered(drive->host, components);
    if (::chdir(host.c_str()) != 0) {
        return false;
    }
    table().current = number;
    tableChanged();
    return true;
}

std::optional<std::string> currentDirectory(int number) {
    Drive* drive = mappedDrive(number);
    if (drive == nullptr) {
        return std::nullopt;
    }
    return std::string(1, driveLetter(number)) + ":\\" + joinDos(drive->cwd);
}

bool changeDirectory(const std::string& path) {
    std::optional<Location> location = locate(path);
    if (!location || location->drive == 0) {
        return false;
    }
    std::string host = matchRemembered(location->root, location->components);
    if (!isHostDirectory(host)) {
        return false;
    }
    if (location->drive == table().current && ::chdir(host.c_str()) != 0) {
        return false;
    }
    table().drives[location->drive].cwd = location->components;
    tableChanged();
    return true;
}

DriveKind driveKind(int number) {
    if (number < kFirstDrive || number > kLastDrive) {
        return DriveKind::Invalid;
    }
    if (number <= 2) {
        return DriveKind::Removable;
    }
    const Drive& drive = table().drives[number];
    if (drive.remote) {
        return DriveKind::Remote;
    }
    return drive.local ? DriveKind::Local : DriveKind::Invalid;
}

bool addRedirectedDrive(int number, const std::string& hostDirectory, const std::string& uncShare) {
    if (number < 3 || number > kLastDrive || hostDirectory.empty() || hostDirectory[0] != '/') {
        return false;
    }
    Drive& drive = table().drives[number];
    if (drive.mapped()) {
        return false;
    }
    setDrive(drive, hostDirectory);
    drive.remote = true;
    drive.share = uncShare;
    tableChanged();
    return true;
}

bool removeRedirectedDrive(int number) {
    if (number < 3 || number > kLastDrive || !table().drives[number].remote) {
        return false;
    }
    table().drives[number] = Drive{};
    tableChanged();
    if (table().current == number) {
        table().current = 3;
        (void)setCurrentDrive(3);  // C: always exists
    }
    return true;
}

std::string drivesEnvironment() {
    std::string result;
    for (int d = 3; d <= kLastDrive; ++d) {
        const Drive& drive = table().drives[d];
        if (!drive.mapped()) {
            continue;
        }
        if (!result.empty()) {
            result += ',';
        }
        result += driveLetter(d);
        result += '=';
        result += drive.host;
    }
    return result;
}

std::optional<std::string> hostPath(const std::string& dosPath) {
    if (const std::optional<LocatedPath> located = locateRemembered(dosPath)) {
        if (isNulName(located->name)) {
            return std::string("/dev/null");
        }
        if (std::optional<std::string> host = rememberedHost(*located, nullptr)) {
            return host;
        }
        Location location = wholeLocation(*located);
        return matchRemembered(location.root, location.components);
    }
    std::optional<Location> location = locate(dosPath);
    if (!location) {
        return std::nullopt;
    }
    if (isNulDevice(location->components)) {
        return std::string("/dev/null");
    }
    return matchRemembered(location->root, location->components);
}

std::optional<HostLookup> lookUpHostPath(const std::string& dosPath, bool describeLast) {
    HostLookup lookup;
    if (const std::optional<LocatedPath> located = locateRemembered(dosPath)) {
        if (isNulName(located->name)) {
            lookup.host = "/dev/null";
            return lookup;
        }
        if (std::optional<std::string> host = rememberedHost(*located, &lookup, describeLast)) {
            lookup.host = std::move(*host);
            return lookup;
        }
        Location location = wholeLocation(*located);
        lookup.host = matchRemembered(location.root, location.components, &lookup);
        return lookup;
    }
    std::optional<Location> location = locate(dosPath);
    if (!location) {
        return std::nullopt;
    }
    if (isNulDevice(location->components)) {
        lookup.host = "/dev/null";
        return lookup;
    }
    lookup.host = matchRemembered(location->root, location->components, &lookup);
    return lookup;
}

std::optional<std::string> drivePathOfHostPath(const std::string& host) {
    if (host.empty() || host[0] != '/') {
        return std::nullopt;
    }
    std::optional<HostMatch> match = driveHolding(table(), host);
    if (!match) {
        return std::nullopt;
    }
    return std::string(1, driveLetter(match->drive)) + ":\\" + joinDos(match->rest);
}

std::optional<std::string> canonicalPath(const std::string& dosPath) {
    std::optional<Location> location = locate(dosPath);
    if (!location) {
        return std::nullopt;
    }
    matchRemembered(location->root, location->components);
    std::string below = joinDos(location->components);
    std::string head = location->share.empty() ? std::string(1, driveLetter(location->drive)) + ":"
                                               : location->share;
    return upperAscii(head + "\\" + below);
}

void forgetHostName(const std::string& host) {
    std::unordered_map<std::string, std::string>& names = rememberedNames();
    for (auto entry = names.begin(); entry != names.end();) {
        const std::string_view written = entry->first;
        const std::string_view directory = written.substr(0, written.rfind('/') + 1);
        entry = holdsJoined(host, directory, entry->second) ? names.erase(entry) : std::next(entry);
    }
    std::unordered_map<std::string, RememberedDirectory>& directories = rememberedDirectories();
    for (auto entry = directories.begin(); entry != directories.end();) {
        entry = holds(host, entry->second.host) != std::string::npos ? directories.erase(entry)
                                                                     : std::next(entry);
    }
}

void resetDrivesForTesting() {
    table() = loadTable();
    tableChanged();
    rememberedNames().clear();
    rememberedDirectories().clear();
    forgetDirectoryListings();
}

}  // namespace zv::platform
