// The two directory files of the utilities. Both are entries of "Name:",
// "Locn:", "Addr:" (and "Cmts:") lines. The export (EXPORT.EXE
// DIRECTORY/PROP) lists every entry: L for a user of this post office with
// its name as address, R for a remote user with "GATEWAY ADDRESS". The import
// (IMPORT.EXE DIRECTORY/PROP, ZVCCMAIL.IMP) adds an entry for Locn L or R and
// removes one for a location code beginning with D ("DL").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv::sim {

struct DirectoryListing {
    std::string name;
    char location = 'L';
    std::string address;
    std::string comments;
};

std::string formatDirectoryExport(const std::vector<DirectoryListing>& entries);

struct DirectoryChange {
    bool removal = false;
    std::string name;
    std::string address;  // "GATEWAY ADDRESS" as written; may be empty for a removal
    int line = 0;         // line of its Name:
};

struct DirectoryImportParse {
    std::vector<DirectoryChange> changes;
    // One text per entry or line that could not be taken ("line N: ..."); the
    // other entries are still good.
    std::vector<std::string> problems;
};

DirectoryImportParse parseDirectoryImport(std::string_view content);

}  // namespace zv::sim
