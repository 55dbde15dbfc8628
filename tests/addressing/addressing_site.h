// A scratch PUBLIC directory for the addressing tests: the mapping table, host
// user stores and host user tables written as the gateway keeps them.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gateway/addressing/mapping_table.h"
#include "gateway/store/host_user_store.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/keyed_store.h"
#include "platform/dos_file.h"

namespace zv::gateway::addressing::testing {

struct Row {
    std::string postOffice, host, workgroup;
};

class AddressingSite {
  public:
    AddressingSite() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("zvaddr-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~AddressingSite() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    AddressingSite(const AddressingSite&) = delete;
    AddressingSite& operator=(const AddressingSite&) = delete;

    // The directory as the lookups take it: with its trailing separator.
    std::string directory() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return directory() + name; }

    void writeFile(const std::string& name, const std::string& bytes) const {
        platform::DosFile out = platform::createFile(file(name));
        ASSERT_TRUE(out.write(bytes));
    }

    void writeMap(const std::vector<Row>& rows) const {
        std::string text;
        for (const Row& row : rows) {
            text += row.postOffice + '\xFF' + row.host + '\xFF' + row.workgroup + "\r\n";
        }
        writeFile(kMappingTableFile, text);
    }

    MappingTable mapping() const { return loadMappingTable(directory()); }

    // Adds a user to the host's store (creating the store when needed).
    void addStoreUser(const std::string& host, const std::string& fullName,
                      const std::string& shortName) const {
        store::KeyedStore hostStore;
        if (!hostStore.open(file(host)) &&
            !hostStore.create(file(host), store::kHostUserRecordLength)) {
            std::abort();  // the fixture cannot be made
        }
        std::string record = store::encodeHostUserRecord({fullName, shortName, true, true});
        if (!hostStore.put(record)) {
            std::abort();
        }
        hostStore.close();
    }

    // Writes the host's table: a header entry, then the users in table order.
    void writeTable(const std::string& host, const std::vector<store::TableUser>& users,
                    bool withHeader = true) const {
        std::vector<std::string> entries;
        for (const store::TableUser& user : users) {
            entries.push_back(store::makeTableUserEntry(user));
        }
        std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
            return store::compareTableEntries(a, b) < 0;
        });
        std::string bytes;
        if (withHeader) {
            bytes = store::makeTableHeaderEntry({host, "PO", "WG"});
        }
        for (const std::string& entry : entries) {
            bytes += entry;
        }
        writeFile(host + ".TAB", bytes);
    }

    platform::DosFile openTable(const std::string& host) const {
        return platform::openFile(file(host + ".TAB"), platform::Access::Read);
    }

  private:
    std::filesystem::path path_;
};

}  // namespace zv::gateway::addressing::testing
