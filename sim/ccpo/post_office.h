// The post office on disk: a directory (the cc:Mail database path) holding
// CLANDATA (the post office file, mode 0600 as it holds password hashes),
// CCPODOWN while the post office is shut down, CCPO.LCK (the lock that every
// reader and writer holds, so changes never interleave) and MSGS\, one file
// per message named by eight hexadecimal digits in the order the messages
// arrived. Every file is replaced by rename, so a change is whole or absent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos_file.h"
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
// another program to let go.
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
// office file; refuses a directory that already holds one.
bool createPostOffice(const std::string& directory, const PostOfficeData& data, Failure* failure);
std::optional<PostOfficeData> loadPostOffice(const std::string& directory, Failure* failure);
bool savePostOffice(const std::string& directory, const PostOfficeData& data, Failure* failure);

// Messages in arrival order. Damaged message files are named on stderr and
// left alone.
std::vector<StoredMessage> loadMessages(const std::string& directory);
// Gives the message the next id and writes it.
bool storeNewMessage(const std::string& directory, StoredMessage& message, Failure* failure);
// Writes the message back, or removes it when no mailbox or queue holds it any more.
bool updateMessage(const std::string& directory, const StoredMessage& message, Failure* failure);

}  // namespace zv::sim
