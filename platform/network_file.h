// The network file that ZV_NETWORK names: "server NAME DIR", "user SERVER
// NAME PASSWORD" and "login SERVER" lines, "#" comments. Internal to
// platform/; the services on it are in netware.h.
#pragma once

#include <string>
#include <vector>

namespace zv::platform {

struct NetworkServer {
    std::string name;       // as written in the file
    std::string directory;  // host directory; its subdirectories are the volumes
};

struct NetworkUser {
    std::string server;
    std::string name;
    std::string password;
};

struct NetworkFile {
    std::vector<NetworkServer> servers;
    std::vector<NetworkUser> users;
    std::string loginServer;  // empty without a login line
    // Each bad line once, in line order ("network file line 3: ..."); never
    // holds a password.
    std::vector<std::string> problems;
};

// Reads the file; a file that cannot be read gives one problem and no servers.
// A relative server directory is taken from the file's own directory.
NetworkFile readNetworkFile(const std::string& hostPath);

}  // namespace zv::platform
