// Reader of the network file. Server lines are taken first, so user and
// login lines may name a server defined further down; every bad line is
// reported with its number and otherwise ignored.
#include "platform/network_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/ascii_case.h"

namespace zv::platform {

namespace {

// Turns the network file's text into server, user and login records plus a list of problems. The
// text is first split into numbered lines of fields, then walked twice: once for servers, once for
// the users and logins that refer to them. Both walks report into one map keyed by line number,
// which is copied out in order at the end.
struct Line {
    int number = 0;
    std::vector<std::string> fields;
};

// Everything from the first # is dropped, even inside a word: "server FS1 vol#2" gives the
// directory vol. Fields are split at white space with no quoting, so none can contain a blank. A
// blank or comment-only line gives no fields.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::string code = text.substr(0, text.find('#'));
    std::istringstream words(code);
    std::vector<std::string> fields;
    std::string word;
    while (words >> word) {
        fields.push_back(word);
    }
    return fields;
}

bool isHostDirectory(const std::string& host) {
    struct stat info {};
    return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The pointer goes stale at the next push_back to file.servers, so callers use it at once.
const NetworkServer* findServer(const NetworkFile& file, const std::string& name) {
    for (const NetworkServer& server : file.servers) {
        if (equalsIgnoreCaseAscii(server.name, name)) {
            return &server;
        }
    }
    return nullptr;
}

}  // namespace

NetworkFile readNetworkFile(const std::string& hostPath) {
    NetworkFile file;
    std::ifstream input(hostPath, std::ios::binary);
    if (!input) {
        file.problems.push_back("network file " + hostPath + ": cannot be read");
        return file;
    }
    // Keeps the final slash: /etc/net.txt gives /etc/. A path without a slash gives an empty base,
    // because npos + 1 wraps to 0, and relative directories then start at the current directory.
    std::string base = hostPath.substr(0, hostPath.rfind('/') + 1);
    std::vector<Line> lines;
    std::string text;
    // Blank and comment lines are counted as well, so reported numbers match what an editor shows.
    for (int number = 1; std::getline(input, text); ++number) {
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        Line line{number, fieldsOf(text)};
        if (!line.fields.empty()) {
            lines.push_back(std::move(line));
        }
    }
    // The second walk can report a line that stands above one reported by the first; the map sorts
    // them. emplace keeps the first text for a line.
    std::map<int, std::string> problems;
    auto problem = [&](const Line& line, const std::string& what) {
        problems.emplace(line.number,
                         "network file line " + std::to_string(line.number) + ": " + what);
    };
    for (const Line& line : lines) {
        const std::string& keyword = line.fields[0];
        if (!equalsIgnoreCaseAscii(keyword, "server")) {
            continue;
        }
        if (line.fields.size() != 3) {
            problem(line, "a server line is \"server NAME DIRECTORY\"");
            continue;
        }
        std::string directory = line.fields[2];
        if (directory[0] != '/') {
            directory = base + directory;
        }
        // A server refused here is not added, so its user and login lines are reported as naming
        // an unknown server too. Of two definitions of one name, the first accepted one stays.
        if (!isHostDirectory(directory)) {
            problem(line, "server directory " + line.fields[2] + " does not exist");
        } else if (findServer(file, line.fields[1]) != nullptr) {
            problem(line, "server " + line.fields[1] + " is defined twice");
        } else {
            file.servers.push_back({line.fields[1], directory});
        }
    }
    for (const Line& line : lines) {
        const std::string& keyword = line.fields[0];
        if (equalsIgnoreCaseAscii(keyword, "server")) {
            continue;
        }
        if (equalsIgnoreCaseAscii(keyword, "user")) {
            // The password is never repeated in a problem text.
            if (line.fields.size() != 4) {
                problem(line, "a user line is \"user SERVER NAME PASSWORD\"");
            } else if (findServer(file, line.fields[1]) == nullptr) {
                problem(line, "user for unknown server " + line.fields[1]);
            } else {
                file.users.push_back({line.fields[1], line.fields[2], line.fields[3]});
            }
        } else if (equalsIgnoreCaseAscii(keyword, "login")) {
            if (line.fields.size() != 2) {
                problem(line, "a login line is \"login SERVER\"");
            } else if (findServer(file, line.fields[1]) == nullptr) {
                // Only an accepted login fills loginServer, so a faulty login line does not make a
                // later good one count as the second.
                problem(line, "login to unknown server " + line.fields[1]);
            } else if (!file.loginServer.empty()) {
                problem(line, "a second login line");
            } else {
                // Stores the server line's spelling: "login fs1" after "server FS1 vol" gives FS1.
                file.loginServer = findServer(file, line.fields[1])->name;
            }
        } else {
            // Not echoed: a stray word may be a password broken off its line.
            problem(line, "unknown statement (expected server, user or login)");
        }
    }
    for (auto& [number, text] : problems) {
        file.problems.push_back(text);
    }
    return file;
}

}  // namespace zv::platform
