// The post office on disk: a directory (the cc:Mail database path) holding
// CLANDATA (the post office file, mode 0600 as it holds password hashes),
// CCPODOWN while the post office is shut down, CCPO.LCK (the lock that every
// reader and writer holds, so changes never interleave) and MSGS\, one file
// per message named by eight hexadecimal digits in the order the messages
// arrived. Every file is written aside and renamed into place, so a change
// is whole or absent; the work files of a stopped run are removed once the
// next run holds the lock. A file in MSGS\ that is not a message of this
// post office is left alone and never decides the number of a new message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/message_record.h"
#include "sim/ccpo/post_office_data.h"

namespace zv::sim {

// Failures carry the exit code to end with (exit_codes.h) and a message.
struct Failure {
    int exitCode = 0;
    std::string message;
};

// The directory path in DOS form with one trailing backslash (host paths
// beginning with "/" are put in drive form).
std::string postOfficeDirectory(const std::string& path);

// Held while the post office is read or changed; waits up to 30 seconds for
// another program to let go. Taking it removes the work files that a stopped
// run left in the post office.
class PostOfficeLock {
  public:
    static std::optional<PostOfficeLock> acquire(const std::string& directory, Failure* failure);

  private:
    platform::DosFile file_;
};

bool isPostOffice(const std::string& directory);
bool isShutDown(const std::string& directory);
bool setShutDown(const std::string& directory, bool down, Failure* failure);

// Makes the directory (and its parents) when missing and writes a new post
// office file under the lock; refuses a directory that already holds one.
bool createPostOffice(const std::string& directory, const PostOfficeData& data, Failure* failure);
std::optional<PostOfficeData> loadPostOffice(const std::string& directory, Failure* failure);
bool savePostOffice(const std::string& directory, const PostOfficeData& data, Failure* failure);

// Messages in arrival order. Damaged message files are named on stderr and
// left alone.
std::vector<StoredMessage> loadMessages(const std::string& directory);
// The same with only the lines before each message's text read (text and
// files empty), for the passes that look only at senders, recipients,
// holders and import keys; the files are not read whole.
std::vector<StoredMessage> loadMessageHeads(const std::string& directory);
// One message read whole.
std::optional<StoredMessage> loadMessage(const std::string& directory, const std::string& id);
bool removeMessage(const std::string& directory, const std::string& id, Failure* failure);
// Gives the message the next id (one above the last message, past any name
// that is taken) and writes it.
bool storeNewMessage(const std::string& directory, StoredMessage& message, Failure* failure);

// A change of one message file, prepared aside and put in place by commit.
struct MessageChange {
    std::string path;
    bool removal = false;  // the file is removed instead
    StagedFile file;
};
// The message written back, or removed when no mailbox or queue holds it
// any more and it is not kept for a repeat of its import (message_record.h).
bool prepareMessageUpdate(const std::string& directory, const StoredMessage& message,
                          MessageChange& change, Failure* failure);
bool commitMessageChange(MessageChange& change, Failure* failure);
// Both at once.
bool updateMessage(const std::string& directory, const StoredMessage& message, Failure* failure);

}  // namespace zv::sim
