// The post office's files: the lock, the post office file, the shut-down
// marker and the message files.
#include "sim/ccpo/post_office.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/path_rules.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"

namespace zv::sim {

namespace {

constexpr const char* kPostOfficeFile = "CLANDATA";
constexpr const char* kDownFile = "CCPODOWN";
constexpr const char* kLockFile = "CCPO.LCK";
constexpr const char* kMessageDirectory = "MSGS\\";

bool fail(Failure* failure, int code, const std::string& message) {
    if (failure != nullptr) {
        *failure = Failure{code, message};
    }
    return false;
}

bool isHexName(const std::string& name) {
    if (name.size() != 8) {
        return false;
    }
    for (char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> messageIds(const std::string& directory) {
    std::vector<std::string> ids;
    platform::FileSearch search;
    if (search.first(directory + kMessageDirectory + "*.")) {
        do {
            if (isHexName(search.entry().name)) {
                ids.push_back(search.entry().name);
            }
        } while (search.next());
    }
    return ids;
}

std::string hexName(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", value);
    return text;
}

bool makeDirectories(const std::string& directory) {
    // Every prefix ending at a backslash, after the drive's root.
    for (std::size_t i = 0; i < directory.size(); ++i) {
        if (directory[i] != '\\' || i == 0 || directory[i - 1] == ':') {
            continue;
        }
        const std::string prefix = directory.substr(0, i);
        if (!platform::directoryExists(prefix) && !platform::makeDirectory(prefix)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string postOfficeDirectory(const std::string& path) {
    return common::normalisePath(path);
}

std::optional<PostOfficeLock> PostOfficeLock::acquire(const std::string& directory,
                                                      Failure* failure) {
    const std::string path = directory + kLockFile;
    for (int attempt = 0; attempt < 600; ++attempt) {
        int error = 0;
        platform::DosFile file = platform::createFile(path, platform::Sharing::Exclusive,
                                                      platform::Visibility::Normal, &error);
        if (file.isOpen()) {
            PostOfficeLock lock;
            lock.file_ = std::move(file);
            return lock;
        }
        if (error != platform::kDosSharingViolation && error != platform::kDosLockViolation) {
            fail(failure, kExitFailure,
                 "cannot open the lock file " + path + ": " + dosErrorText(error));
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    fail(failure, kExitFailure,
         "the post office " + directory + " is busy (locked by another program)");
    return std::nullopt;
}

bool isPostOffice(const std::string& directory) {
    return platform::fileExists(directory + kPostOfficeFile);
}

bool isShutDown(const std::string& directory) {
    return platform::pathExists(directory + kDownFile);
}

bool setShutDown(const std::string& directory, bool down, Failure* failure) {
    const std::string path = directory + kDownFile;
    int error = 0;
    if (down) {
        if (platform::pathExists(path)) {
            return true;
        }
        if (!replaceWholeFile(path, "The post office is shut down.\r\n",
                              platform::Visibility::Normal, &error)) {
            return fail(failure, kExitFailure, "cannot write " + path + ": " + dosErrorText(error));
        }
        return true;
    }
    if (platform::pathExists(path) && !platform::removeFile(path, &error)) {
        return fail(failure, kExitFailure, "cannot remove " + path + ": " + dosErrorText(error));
    }
    return true;
}

bool createPostOffice(const std::string& directory, const PostOfficeData& data, Failure* failure) {
    if (!makeDirectories(directory)) {
        return fail(failure, kExitFailure, "cannot make the directory " + directory);
    }
    if (isPostOffice(directory)) {
        return fail(failure, kExitUsage, directory + " already holds a post office");
    }
    int error = 0;
    const std::string messages = directory + kMessageDirectory;
    if (!platform::directoryExists(messages) && !platform::makeDirectory(messages, &error)) {
        return fail(failure, kExitFailure,
                    "cannot make the directory " + messages + ": " + dosErrorText(error));
    }
    return savePostOffice(directory, data, failure);
}

std::optional<PostOfficeData> loadPostOffice(const std::string& directory, Failure* failure) {
    const std::string path = directory + kPostOfficeFile;
    int error = 0;
    const auto text = readWholeFile(path, &error);
    if (!text) {
        if (error == platform::kDosFileNotFound || error == platform::kDosPathNotFound) {
            fail(failure, kExitNoPostOffice,
                 directory + " is not a post office (it has no CLANDATA)");
        } else {
            fail(failure, kExitFailure, "cannot read " + path + ": " + dosErrorText(error));
        }
        return std::nullopt;
    }
    std::string problem;
    auto data = parsePostOffice(*text, &problem);
    if (!data) {
        fail(failure, kExitNoPostOffice, directory + " is not a usable post office: " + problem);
    }
    return data;
}

bool savePostOffice(const std::string& directory, const PostOfficeData& data, Failure* failure) {
    const std::string path = directory + kPostOfficeFile;
    int error = 0;
    if (!replaceWholeFile(path, serializePostOffice(data), platform::Visibility::Private, &error)) {
        return fail(failure, kExitFailure, "cannot write " + path + ": " + dosErrorText(error));
    }
    return true;
}

std::vector<StoredMessage> loadMessages(const std::string& directory) {
    std::vector<StoredMessage> messages;
    for (const std::string& id : messageIds(directory)) {
        const std::string path = directory + kMessageDirectory + id;
        int error = 0;
        const auto text = readWholeFile(path, &error);
        if (!text) {
            std::fprintf(stderr, "ccpo: cannot read message %s: %s\n", path.c_str(),
                         dosErrorText(error).c_str());
            continue;
        }
        std::string problem;
        auto message = parseMessage(*text, &problem);
        if (!message) {
            std::fprintf(stderr, "ccpo: message %s is damaged (%s); left alone\n", path.c_str(),
                         problem.c_str());
            continue;
        }
        message->id = id;
        messages.push_back(std::move(*message));
    }
    return messages;
}

bool storeNewMessage(const std::string& directory, StoredMessage& message, Failure* failure) {
    unsigned long next = 1;
    for (const std::string& id : messageIds(directory)) {
        next = std::max(next, std::stoul(id, nullptr, 16) + 1);
    }
    const std::string messages = directory + kMessageDirectory;
    int error = 0;
    if (!platform::directoryExists(messages) && !platform::makeDirectory(messages, &error)) {
        return fail(failure, kExitFailure,
                    "cannot make the directory " + messages + ": " + dosErrorText(error));
    }
    message.id = hexName(next);
    const std::string path = messages + message.id;
    if (platform::pathExists(path)) {
        return fail(failure, kExitFailure, "message file " + path + " exists already");
    }
    if (!replaceWholeFile(path, serializeMessage(message), platform::Visibility::Normal, &error)) {
        return fail(failure, kExitFailure, "cannot write " + path + ": " + dosErrorText(error));
    }
    return true;
}

bool updateMessage(const std::string& directory, const StoredMessage& message, Failure* failure) {
    const std::string path = directory + kMessageDirectory + message.id;
    int error = 0;
    if (message.mailboxes.empty() && message.queues.empty()) {
        if (!platform::removeFile(path, &error)) {
            return fail(failure, kExitFailure,
                        "cannot remove " + path + ": " + dosErrorText(error));
        }
        return true;
    }
    if (!replaceWholeFile(path, serializeMessage(message), platform::Visibility::Normal, &error)) {
        return fail(failure, kExitFailure, "cannot write " + path + ": " + dosErrorText(error));
    }
    return true;
}

}  // namespace zv::sim
