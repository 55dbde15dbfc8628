// The in-memory host user table. Positioning mirrors the file operations:
// behind the header, gallop 20 entries at a time while the entry reached sorts
// below the sought one, then entry by entry. Removed entries stay in the pool
// (a pass removes few), so moving entries means moving 4-byte indices.
#include "gateway/dirsync/table_image.h"

#include <vector>

#include "common/fixed_text.h"
#include "common/whole_file.h"
#include "gateway/store/host_user_table.h"

namespace zv::gateway::dirsync {

namespace {

constexpr std::uint32_t kGallopStep = 20;

}  // namespace

bool TableImage::load(platform::DosFile& table) {
    pool_.clear();
    order_.clear();
    tail_.clear();
    changed_ = false;
    if (!table.seek(0)) {
        return false;
    }
    const std::optional<std::string> read = common::readRest(table);
    if (!read) {
        return false;
    }
    const std::string& bytes = *read;
    const std::size_t whole = bytes.size() / store::kTableEntrySize;
    pool_.reserve(whole);
    order_.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        pool_.push_back(bytes.substr(i * store::kTableEntrySize, store::kTableEntrySize));
        order_.push_back(static_cast<std::uint32_t>(i));
    }
    tail_ = bytes.substr(whole * store::kTableEntrySize);
    return true;
}

TableImage::Place TableImage::position(std::string_view sought) const {
    const std::uint32_t n = count();
    std::uint32_t next = n >= 1 ? 1 : 0;  // behind the header
    for (std::uint32_t probe = next + kGallopStep; probe < n; probe = next + kGallopStep) {
        if (store::compareTableEntries(entry(probe), sought) >= 0) {
            break;
        }
        next = probe + 1;
    }
    for (std::uint32_t i = next; i < n; ++i) {
        const int order = store::compareTableEntries(entry(i), sought);
        if (order >= 0) {
            return {i, order == 0};
        }
    }
    return {n, false};
}

bool TableImage::put(const std::string& newEntry) {
    if (newEntry.size() != store::kTableEntrySize) {
        return false;
    }
    const Place place = position(newEntry);
    if (place.equal) {
        if (entry(place.index) != newEntry) {
            pool_[order_[place.index]] = newEntry;
            changed_ = true;
        }
        return true;
    }
    // The entries from the place on move one slot toward the end; the last
    // one overwrites a partial entry at the end of the file.
    pool_.push_back(newEntry);
    order_.insert(order_.begin() + place.index, static_cast<std::uint32_t>(pool_.size() - 1));
    tail_.clear();
    changed_ = true;
    return true;
}

bool TableImage::remove(std::string_view key) {
    const Place place = position(key);
    if (!place.equal) {
        return false;
    }
    order_.erase(order_.begin() + place.index);
    changed_ = true;
    return true;
}

std::optional<std::string> TableImage::findUser(std::string_view shortName) const {
    store::TableUser keyUser;
    keyUser.shortName = common::cutToWidth(shortName, store::kTableNameSize);
    const std::string key = store::makeTableUserEntry(keyUser);
    const std::uint32_t n = count();
    std::uint32_t lo = 0;
    std::uint32_t hi = n;
    std::int64_t previous = -1;
    for (int probes = 0; n > 0 && probes < 64; ++probes) {
        const std::uint32_t mid = static_cast<std::uint32_t>((std::uint64_t{lo} + hi) / 2);
        if (mid == previous) {
            break;
        }
        std::string probe = entry(mid);
        probe[store::kTableShortNameOffset + store::kTableNameSize] = '\0';
        const int order = store::compareTableEntries(probe, key);
        if (order < 0) {
            lo = mid;
        } else if (order > 0) {
            hi = mid;
        } else {
            return probe;
        }
        previous = mid;
    }
    return std::nullopt;
}

bool TableImage::writeBack(const std::string& temporary, const std::string& target) const {
    platform::DosFile file = platform::createFile(temporary);
    if (!file.isOpen()) {
        return false;
    }
    std::string bytes;
    bytes.reserve(order_.size() * store::kTableEntrySize + tail_.size());
    for (std::uint32_t index : order_) {
        bytes += pool_[index];
    }
    bytes += tail_;
    if (!file.write(bytes) || !file.close()) {
        (void)platform::removeFile(temporary);  // after a failure: best effort
        return false;
    }
    if (!platform::replaceFile(temporary, target)) {
        (void)platform::removeFile(temporary);  // after a failure: best effort
        return false;
    }
    return true;
}

}  // namespace zv::gateway::dirsync
