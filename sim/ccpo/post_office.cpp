// The post office's files: the lock, the post office file, the shut-down
// marker and the message files.
#include "sim/ccpo/post_office.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/path_rules.h"
#include "common/whole_file.h"
#include "platform/ascii_case.h"
#include "platform/lock_wait.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/text_rules.h"
#include "sim/stop_point.h"

namespace zv::sim {

namespace {

// Keeps a post office as plain files: CLANDATA, one file per message in MSGS\, and a marker while
// it is shut down. CLANDATA and the messages are serialized into a StagedFile first and put in
// place by a second step, so a failed write is reported before the target is replaced. Apart from
// createPostOffice, which takes the PostOfficeLock itself, the functions that load and save
// neither take nor check it; the caller must hold it from a load to the save that builds on it.
// Failures go to an optional Failure, or to stderr when messages are read.
constexpr const char* kPostOfficeFile = "CLANDATA";
constexpr const char* kDownFile = "CCPODOWN";
constexpr const char* kLockFile = "CCPO.LCK";
constexpr const char* kMessageDirectory = "MSGS\\";
constexpr unsigned long kLastMessageNumber = 0xFFFFFFFFUL;
// Another program's hold on the post office is waited for half a minute,
// tried about every 50 ms at the standard tick.
constexpr double kLockWaitSeconds = 30.0;
constexpr double kLockPauseTicks = 0.9;

// Returns false in every case, so a bool function can report and return in one statement;
// functions that return an optional call it and then return none. A null failure drops the code
// and the message.
bool fail(Failure* failure, int code, const std::string& message) {
    if (failure != nullptr) {
        *failure = Failure{code, message};
    }
    return false;
}

// Eight hexadecimal digits, either case: a name a message could have.
bool isHexName(const std::string& name) {
    if (name.size() != 8) {
        return false;
    }
    for (char c : name) {
        const char u = platform::upperAscii(c);
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F'))) {
            return false;
        }
    }
    return true;
}

// The names in MSGS\ that could be messages, in directory order.
std::vector<std::string> candidateNames(const std::string& directory) {
    std::vector<std::string> names;
    platform::FileSearch search;
    if (search.first(directory + kMessageDirectory + "*.")) {
        do {
            if (isHexName(search.entry().name)) {
                names.push_back(search.entry().name);
            }
        } while (search.next());
    }
    return names;
}

// True when the file begins with the first line of a message file.
bool holdsMessage(const std::string& path) {
    // A file that cannot be opened, or is shorter than the expected line, counts as no message.
    platform::DosFile file = platform::openFile(path, platform::Access::Read);
    if (!file.isOpen()) {
        return false;
    }
    const std::string expected = std::string(kMessageMagic) + "\n";
    std::string head(expected.size(), '\0');
    return file.read(head.data(), head.size()) == static_cast<long>(head.size()) &&
           head == expected;
}

std::string hexName(unsigned long value) {
    char text[16];
    // Pads to eight upper-case digits, so 26 becomes 0000001A. Values above kLastMessageNumber
    // would need more digits and give a name that isHexName rejects.
    std::snprintf(text, sizeof text, "%08lX", value);
    return text;
}

// Makes the directory unless it is there already.
platform::DosResult makeMissingDirectory(const std::string& path) {
    return platform::directoryExists(path) ? platform::DosResult() : platform::makeDirectory(path);
}

platform::DosResult makeDirectories(const std::string& directory) {
    // Every prefix ending at a backslash, after the drive's root.
    for (std::size_t i = 0; i < directory.size(); ++i) {
        if (directory[i] != '\\' || i == 0 || directory[i - 1] == ':') {
            continue;
        }
        if (const platform::DosResult made = makeMissingDirectory(directory.substr(0, i)); !made) {
            return made;
        }
    }
    return {};
}

}  // namespace

std::string postOfficeDirectory(const std::string& path) {
    return common::normalisePath(path);
}

std::optional<PostOfficeLock> PostOfficeLock::acquire(const std::string& directory,
                                                      Failure* failure) {
    const std::string path = directory + kLockFile;
    // Another program's lock is waited for; any other error ends the wait.
    platform::DosFile file;
    int error = 0;
    const bool ended = platform::waitForLock(
        [&] {
            error = 0;
            file = platform::createFile(path, platform::Sharing::Exclusive,
                                        platform::Visibility::Normal, &error);
            return file.isOpen() || (error != platform::kDosSharingViolation &&
                                     error != platform::kDosLockViolation);
        },
        kLockWaitSeconds, kLockPauseTicks);
    if (file.isOpen()) {
        PostOfficeLock lock;
        lock.file_ = std::move(file);
        // Only with the lock held is it certain that no other holder is still writing its work
        // files; clearing them any earlier could remove one in use.
        removeAbandonedWork(directory);
        removeAbandonedWork(directory + kMessageDirectory);
        return lock;
    }
    // If the last try ended the wait, error holds its cause; otherwise the time ran out while
    // another program still had the lock.
    if (ended) {
        fail(failure, kExitFailure,
             "cannot open the lock file " + path + ": " + dosErrorText(error));
        return std::nullopt;
    }
    fail(failure, kExitFailure,
         "the post office " + directory + " is busy (locked by another program)");
    return std::nullopt;
}

// Only the file's presence counts. A CLANDATA that cannot be parsed still makes this true, so
// createPostOffice does not write over a damaged post office.
bool isPostOffice(const std::string& directory) {
    return platform::fileExists(directory + kPostOfficeFile);
}

bool isShutDown(const std::string& directory) {
    return platform::pathExists(directory + kDownFile);
}

// Asking for the state that already holds succeeds without a change: a present marker is not
// rewritten, and a missing one counts as removed through the default DosResult.
bool setShutDown(const std::string& directory, bool down, Failure* failure) {
    const std::string path = directory + kDownFile;
    if (down) {
        if (platform::pathExists(path)) {
            return true;
        }
        if (const platform::DosResult written =
                replaceWholeFile(path, "The post office is shut down.\r\n");
            !written) {
            return fail(failure, kExitFailure,
                        "cannot write " + path + ": " + dosErrorText(written.error()));
        }
        return true;
    }
    if (const platform::DosResult removed =
            platform::pathExists(path) ? platform::removeFile(path) : platform::DosResult();
        !removed) {
        return fail(failure, kExitFailure,
                    "cannot remove " + path + ": " + dosErrorText(removed.error()));
    }
    return true;
}

bool createPostOffice(const std::string& directory, const PostOfficeData& data, Failure* failure) {
    // The lock file lies inside the directory, so the directory must exist before the lock can be
    // taken.
    if (const platform::DosResult made = makeDirectories(directory); !made) {
        return fail(failure, kExitFailure,
                    "cannot make the directory " + directory + ": " + dosErrorText(made.error()));
    }
    const auto lock = PostOfficeLock::acquire(directory, failure);
    if (!lock) {
        return false;
    }
    // Checked under the lock; otherwise two programs creating the same post office could both find
    // it missing, and the second would replace the first one's file.
    if (isPostOffice(directory)) {
        return fail(failure, kExitUsage, directory + " already holds a post office");
    }
    const std::string messages = directory + kMessageDirectory;
    if (const platform::DosResult made = makeMissingDirectory(messages); !made) {
        return fail(failure, kExitFailure,
                    "cannot make the directory " + messages + ": " + dosErrorText(made.error()));
    }
    return savePostOffice(directory, data, failure);
}

std::optional<PostOfficeData> loadPostOffice(const std::string& directory, Failure* failure) {
    const std::string path = directory + kPostOfficeFile;
    int error = 0;
    const auto text = common::readWholeFile(path, platform::Sharing::DenyNone, &error);
    if (!text) {
        // A missing file means that this is no post office, while another read error says nothing
        // about that, so the two get different exit codes. Text that fails to parse shares the
        // code of the missing file.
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
    StagedFile file;
    if (const platform::DosResult written =
            file.write(path, serializePostOffice(data), platform::Visibility::Private);
        !written) {
        return fail(failure, kExitFailure,
                    "cannot write " + path + ": " + dosErrorText(written.error()));
    }
    // At this point the new text is complete but the old CLANDATA is still in place. A run that
    // stops here leaves the old post office and a work file, which the next PostOfficeLock clears.
    stopPoint("ccpo-office-aside");
    if (const platform::DosResult replaced = file.replaceTarget(); !replaced) {
        return fail(failure, kExitFailure,
                    "cannot write " + path + ": " + dosErrorText(replaced.error()));
    }
    return true;
}

namespace {

// The start of a message file up to the end of its "Text:" line (or all of
// a file that has none), read a block at a time; none on a read error.
std::optional<std::string> readMessageHead(const std::string& path, int* error) {
    platform::DosFile file =
        platform::openFile(path, platform::Access::Read, platform::Sharing::DenyNone, error);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    constexpr std::size_t kHeadBlock = 4096;
    constexpr std::string_view kTextLine = "\nText: ";
    std::string head;
    std::size_t textLine = std::string::npos;
    for (;;) {
        const std::optional<std::string> block = common::readRest(file, kHeadBlock);
        if (!block) {
            *error = platform::kDosReadFault;
            return std::nullopt;
        }
        // The line's start may lie in the block before.
        const std::size_t searchFrom =
            head.size() < kTextLine.size() ? 0 : head.size() - kTextLine.size();
        head += *block;
        if (textLine == std::string::npos) {
            // Going back seven bytes, the length of kTextLine, is enough for a split match: with
            // 4096 bytes read before, the search resumes at 4089 instead of scanning the whole
            // head again.
            textLine = head.find(kTextLine, searchFrom);
        }
        // The match begins at the line feed before "Text:", so the search for that line's own end
        // starts one byte later.
        const bool textLineEnded =
            textLine != std::string::npos && head.find('\n', textLine + 1) != std::string::npos;
        // A file of exactly 4096 bytes without a finished "Text:" line takes a second read, whose
        // empty block ends the loop.
        if (textLineEnded || block->size() < kHeadBlock) {
            return head;  // a short block is the end of the file
        }
    }
}

// The reader and the parser are chosen by the same flag and must stay paired, since parseMessage
// expects the whole file. A file that cannot be read or parsed gives none, and the caller learns
// the reason only from stderr.
std::optional<StoredMessage> readMessage(const std::string& directory, const std::string& id,
                                         bool headOnly) {
    const std::string path = directory + kMessageDirectory + id;
    int error = 0;
    const auto text = headOnly ? readMessageHead(path, &error)
                               : common::readWholeFile(path, platform::Sharing::DenyNone, &error);
    if (!text) {
        std::fprintf(stderr, "ccpo: cannot read message %s: %s\n", path.c_str(),
                     dosErrorText(error).c_str());
        return std::nullopt;
    }
    std::string problem;
    auto message = headOnly ? parseMessageHead(*text, &problem) : parseMessage(*text, &problem);
    if (!message) {
        std::fprintf(stderr, "ccpo: message %s is damaged (%s); left alone\n", path.c_str(),
                     problem.c_str());
        return std::nullopt;
    }
    // Set after parsing, so the file's name decides the id; prepareMessageUpdate builds its path
    // from it.
    message->id = id;
    return message;
}

std::vector<StoredMessage> readMessages(const std::string& directory, bool headOnly) {
    std::vector<StoredMessage> messages;
    for (const std::string& id : candidateNames(directory)) {
        // A file that gives none is skipped, so one damaged message does not keep the others from
        // loading.
        if (auto message = readMessage(directory, id, headOnly)) {
            messages.push_back(std::move(*message));
        }
    }
    return messages;
}

}  // namespace

std::vector<StoredMessage> loadMessages(const std::string& directory) {
    return readMessages(directory, false);
}

std::vector<StoredMessage> loadMessageHeads(const std::string& directory) {
    return readMessages(directory, true);
}

std::optional<StoredMessage> loadMessage(const std::string& directory, const std::string& id) {
    return readMessage(directory, id, false);
}

// Removes the file outright; the test for holders and a recent import is made in
// prepareMessageUpdate, not here.
bool removeMessage(const std::string& directory, const std::string& id, Failure* failure) {
    const std::string path = directory + kMessageDirectory + id;
    if (const platform::DosResult removed = platform::removeFile(path); !removed) {
        return fail(failure, kExitFailure,
                    "cannot remove " + path + ": " + dosErrorText(removed.error()));
    }
    return true;
}

// The lock must stay held from the choice of the number until the file is published, or two
// programs could choose the same one. message.id is set before the write and keeps the new value
// when the write fails.
bool storeNewMessage(const std::string& directory, StoredMessage& message, Failure* failure) {
    const std::string messages = directory + kMessageDirectory;
    if (const platform::DosResult made = makeMissingDirectory(messages); !made) {
        return fail(failure, kExitFailure,
                    "cannot make the directory " + messages + ": " + dosErrorText(made.error()));
    }
    // The number follows the last message; a file that is no message does not count.
    // Eight hexadecimal digits sort as their numbers, so the last message is
    // the first one from the end.
    unsigned long next = 1;
    const std::vector<std::string> names = candidateNames(directory);
    // With 0000000F as the last message the new one gets 00000010; without any message next stays
    // 1. If 00000005 is a message and 00000006 is some other file, next starts at 6 and the loop
    // below moves it to 7.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (holdsMessage(messages + *name)) {
            next = std::stoul(*name, nullptr, 16) + 1;
            break;
        }
    }
    // Names taken by other files (in any case) are passed over.
    while (next <= kLastMessageNumber && platform::pathExists(messages + hexName(next))) {
        ++next;
    }
    if (next > kLastMessageNumber) {
        return fail(failure, kExitFailure, "no message number is left in " + messages);
    }
    message.id = hexName(next);
    const std::string path = messages + message.id;
    StagedFile file;
    if (const platform::DosResult written = file.write(path, serializeMessage(message)); !written) {
        return fail(failure, kExitFailure,
                    "cannot write " + path + ": " + dosErrorText(written.error()));
    }
    stopPoint("ccpo-message-aside");
    if (const platform::DosResult published = file.publishTarget(); !published) {
        return fail(failure, kExitFailure,
                    "cannot write " + path + ": " + dosErrorText(published.error()));
    }
    return true;
}

// The message's own file stays as it is until commitMessageChange, so a caller can prepare several
// changes and learn of a failed write before committing any. The message must have been read
// whole: one from loadMessageHeads has no text or files, and writing it back would lose them.
bool prepareMessageUpdate(const std::string& directory, const StoredMessage& message,
                          MessageChange& change, Failure* failure) {
    change.path = directory + kMessageDirectory + message.id;
    // Removal needs both conditions: a held message is rewritten however old its import is, and
    // one without holders is kept while recentlyImported is true.
    change.removal = !isHeld(message) && !recentlyImported(message, platform::now());
    if (change.removal) {
        return true;
    }
    if (const platform::DosResult written =
            change.file.write(change.path, serializeMessage(message));
        !written) {
        return fail(failure, kExitFailure,
                    "cannot write " + change.path + ": " + dosErrorText(written.error()));
    }
    return true;
}

// The change must come from a prepareMessageUpdate that returned true, as that sets the path and
// either the removal flag or the written file.
bool commitMessageChange(MessageChange& change, Failure* failure) {
    if (change.removal) {
        if (const platform::DosResult removed = platform::removeFile(change.path); !removed) {
            return fail(failure, kExitFailure,
                        "cannot remove " + change.path + ": " + dosErrorText(removed.error()));
        }
        return true;
    }
    if (const platform::DosResult replaced = change.file.replaceTarget(); !replaced) {
        return fail(failure, kExitFailure,
                    "cannot write " + change.path + ": " + dosErrorText(replaced.error()));
    }
    return true;
}

// A failed preparation ends the expression, so nothing is committed after it.
bool updateMessage(const std::string& directory, const StoredMessage& message, Failure* failure) {
    MessageChange change;
    return prepareMessageUpdate(directory, message, change, failure) &&
           commitMessageChange(change, failure);
}

}  // namespace zv::sim
