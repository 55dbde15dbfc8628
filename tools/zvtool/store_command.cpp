// zvtool store ...: list, find, put, remove, check and create on a keyed
// store. list, find and check open the files read-only.
#include <cstdlib>

#include "gateway/store/host_user_store.h"
#include "gateway/store/keyed_store.h"
#include "gateway/store/smf71_user_store.h"
#include "gateway/store/store_check.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "tools/zvtool/commands.h"
#include "tools/zvtool/record_text.h"
#include "tools/zvtool/zvtool.h"

namespace zv::tools {

namespace {

namespace store = gateway::store;
using store::KeyedStore;

// The base path without a .ZVI or .ZVD that the administrator may have given.
std::string storeBase(const std::string& given) {
    // A name of four characters or fewer is left alone, so the base cannot become empty. USERS.zvi
    // and USERS.ZVD both become USERS, since the comparison is made in upper case.
    if (given.size() > 4) {
        const std::string extension = platform::upperAscii(given.substr(given.size() - 4));
        if (extension == store::kIndexExtension || extension == store::kDataExtension) {
            return given.substr(0, given.size() - 4);
        }
    }
    return given;
}

int usage(std::string& err, const std::string& problem) {
    return usageError(err, problem);
}

// Called after an open has failed, to find the likely reason. If both files exist, the fault must
// lie in what they hold or how they open; otherwise the message names the two files expected. It
// returns the exit code so that callers can pass it straight on.
int cannotOpen(std::string& err, const std::string& base) {
    if (platform::fileExists(base + store::kIndexExtension) &&
        platform::fileExists(base + store::kDataExtension)) {
        err += "zvtool: " + base + " is not a usable store (its index header is cut short or " +
               "its record length is below " + std::to_string(store::kMinRecordLength) +
               "); zvtool store check " + base + " tells more\n";
    } else {
        err += "zvtool: cannot open the store " + base + " (" + base + store::kIndexExtension +
               ", " + base + store::kDataExtension + ")\n";
    }
    return kExitUsageOrOpen;
}

// Only the single characters 0 and 1 are accepted; for anything else value keeps what it had.
bool parseFlag(const std::string& text, bool& value) {
    if (text == "0" || text == "1") {
        value = text == "1";
        return true;
    }
    return false;
}

// Builds the record that `put` stores from the words after BASE; empty with
// `problem` set when the words do not fit the store's record.
std::string buildRecord(std::uint16_t length, const std::vector<std::string>& words,
                        std::string& problem) {
    // Sets the problem and returns an empty string, which is the sign of failure for buildRecord,
    // so a length check can report and leave in one statement.
    auto tooLong = [&problem](const char* field, std::size_t limit) {
        problem = std::string(field) + " is longer than " + std::to_string(limit) + " characters";
        return std::string();
    };
    // The first word is the key in all three layouts. Checking it here lets the code below use
    // words[0] freely.
    if (words.empty() || words[0].empty()) {
        problem = "put needs a key";
        return {};
    }
    if (length == store::kHostUserRecordLength) {
        store::HostUserRecord user;
        user.fullName = words[0];
        user.shortName = words.size() > 1 ? words[1] : "";
        // The flag is parsed inside the condition, which both checks the third word and stores it
        // in the record. With fewer than three words parseFlag does not run and the field keeps
        // its default.
        if (words.size() > 3 || (words.size() > 2 && !parseFlag(words[2], user.seen))) {
            problem = "a host user record takes FULLNAME [SHORTNAME [SEEN]], SEEN 0 or 1";
            return {};
        }
        // The text must stay one character shorter than its field, so a field of size n takes at
        // most n - 1 characters, the limit the message names.
        if (user.fullName.size() >= store::kHostUserFullNameSize) {
            return tooLong("FULLNAME", store::kHostUserFullNameSize - 1);
        }
        if (user.shortName.size() >= store::kHostUserShortNameSize) {
            return tooLong("SHORTNAME", store::kHostUserShortNameSize - 1);
        }
        return store::encodeHostUserRecord(user);
    }
    if (length == store::kSmf71RecordLength) {
        store::Smf71UserRecord user;
        user.smfName = words[0];
        user.fullName = words.size() > 1 ? words[1] : "";
        if (words.size() > 3 || (words.size() > 2 && !parseFlag(words[2], user.removalMark))) {
            problem = "an SMF-71 record takes SMFNAME [FULLNAME [MARK]], MARK 0 or 1";
            return {};
        }
        if (user.smfName.size() >= store::kSmf71SmfNameSize) {
            return tooLong("SMFNAME", store::kSmf71SmfNameSize - 1);
        }
        if (user.fullName.size() >= store::kSmf71FullNameSize) {
            return tooLong("FULLNAME", store::kSmf71FullNameSize - 1);
        }
        return store::encodeSmf71UserRecord(user);
    }
    if (words.size() > 2) {
        problem = "a record of this store takes KEY [TEXT]";
        return {};
    }
    const std::string text = words.size() > 1 ? words[1] : "";
    // One byte goes to the separator after the key, and the last byte of the record is kept free
    // because describeRecord reads it as the in-use flag. In a record of 10 bytes the key AB
    // leaves room for 6 characters of text: 2 + 1 + 6 = 9.
    if (words[0].size() + 1 + text.size() > static_cast<std::size_t>(length) - 1) {
        problem = "KEY and TEXT do not fit a record of " + std::to_string(length) + " bytes";
        return {};
    }
    // The zero filling supplies the separator, the padding and the last byte. Both replacements
    // put in as many characters as they take out, so the record keeps the store's length.
    std::string record(length, '\0');
    record.replace(0, words[0].size(), words[0]);
    record.replace(words[0].size() + 1, text.size(), text);
    return record;
}

int listStore(const std::string& base, std::string& out, std::string& err) {
    KeyedStore keyed;
    if (!keyed.open(base, true)) {
        return cannotOpen(err, base);
    }
    out += "# " + base + ": record length " + std::to_string(keyed.recordLength()) +
           ", creation parameter " + std::to_string(keyed.creationParameter()) + ", " +
           std::to_string(keyed.count()) + " entries\n";
    std::string record;
    // The loop ends at the first index that readAt refuses, not at the count printed above.
    for (std::uint32_t i = 0; keyed.readAt(i, record); ++i) {
        out += describeRecord(record) + "\n";
    }
    return kExitOk;
}

// A missing key and a store that does not open have different exit codes, so a script can tell
// them apart.
int findRecord(const std::string& base, const std::string& key, std::string& out,
               std::string& err) {
    KeyedStore keyed;
    if (!keyed.open(base, true)) {
        return cannotOpen(err, base);
    }
    std::string record;
    if (!keyed.find(key, record)) {
        err += "zvtool: " + quoted(key) + " not found in " + base + "\n";
        return kExitFaultOrNotFound;
    }
    out += describeRecord(record) + "\n";
    return kExitOk;
}

int putRecord(const std::string& base, const std::vector<std::string>& words, std::string& out,
              std::string& err) {
    KeyedStore keyed;
    // Opened without the read-only argument because the store is changed. The open must come
    // before the words are checked, since the store's record length decides which words are valid.
    if (!keyed.open(base)) {
        return cannotOpen(err, base);
    }
    std::string problem;
    std::string record = buildRecord(keyed.recordLength(), words, problem);
    // A valid record has the store's full length, so an empty one can only mean that buildRecord
    // refused the words and set the problem.
    if (record.empty()) {
        return usage(err, problem);
    }
    if (!keyed.put(record)) {
        err += "zvtool: the record could not be stored in " + base + "\n";
        return kExitUsageOrOpen;
    }
    out += "stored " + describeRecord(record) + "\n";
    return kExitOk;
}

int removeRecord(const std::string& base, const std::string& key, std::string& out,
                 std::string& err) {
    KeyedStore keyed;
    if (!keyed.open(base)) {
        return cannotOpen(err, base);
    }
    // A false result is reported as a key that is not there, with the same exit code as in
    // findRecord.
    if (!keyed.remove(key)) {
        err += "zvtool: " + quoted(key) + " not found in " + base + "\n";
        return kExitFaultOrNotFound;
    }
    out += "removed " + quoted(key) + "\n";
    return kExitOk;
}

// Faults are printed first, one a line with the base in front, and the summary follows in either
// case. One fault is enough for the failing exit code.
int checkStore(const std::string& base, std::string& out, std::string& err) {
    const store::StoreCheckResult result = store::checkKeyedStore(base);
    if (!result.opened) {
        return cannotOpen(err, base);
    }
    for (const auto& fault : result.faults) {
        out += base + ": " + fault + "\n";
    }
    out += base + ": record length " + std::to_string(result.recordLength) + ", " +
           std::to_string(result.entries) + " entries, " + std::to_string(result.freeRecords) +
           " free records, " +
           (result.faults.empty() ? std::string("no faults")
                                  : std::to_string(result.faults.size()) + " fault(s)") +
           "\n";
    return result.faults.empty() ? kExitOk : kExitFaultOrNotFound;
}

int createStore(const std::string& base, const std::string& kind, std::string& out,
                std::string& err) {
    long length = 0;
    if (kind == "host") {
        length = store::kHostUserRecordLength;
    } else if (kind == "smf71") {
        length = store::kSmf71RecordLength;
    } else {
        char* end = nullptr;
        // strtol stops at the first character it cannot use, so 12x leaves end on the x and is
        // refused. A number too large for long comes back as the largest long and fails the range
        // check.
        length = std::strtol(kind.c_str(), &end, 10);
        // The upper limit of 65535 is the largest value of std::uint16_t, so the cast further down
        // loses nothing.
        if (kind.empty() || *end != '\0' || length < store::kMinRecordLength || length > 65535) {
            return usage(err, "the record length must be host, smf71 or a number from " +
                                  std::to_string(store::kMinRecordLength) + " to 65535");
        }
    }
    // Either file alone is enough to refuse, so that creating a store does not replace half of an
    // earlier one. Both names are tested before anything is created.
    for (const char* extension : {store::kIndexExtension, store::kDataExtension}) {
        if (platform::pathExists(base + extension)) {
            err += "zvtool: " + base + extension + " already exists; nothing created\n";
            return kExitUsageOrOpen;
        }
    }
    KeyedStore keyed;
    if (!keyed.create(base, static_cast<std::uint16_t>(length))) {
        err += "zvtool: cannot create the store " + base + "\n";
        return kExitUsageOrOpen;
    }
    out += "created " + base + " with record length " + std::to_string(length) + "\n";
    return kExitOk;
}

}  // namespace

// The first argument is the command and the second the base; extra counts the words after them.
// Each command is matched together with its number of words, so a known command with the wrong
// number falls through to the last error.
int storeCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() < 2) {
        return usage(err, "store needs a command and a BASE");
    }
    const std::string& verb = args[0];
    const std::string base = storeBase(args[1]);
    // The check above guarantees two arguments; with fewer, this unsigned subtraction would wrap
    // to a huge number.
    const std::size_t extra = args.size() - 2;
    if (verb == "list" && extra == 0) {
        return listStore(base, out, err);
    }
    if (verb == "find" && extra == 1) {
        return findRecord(base, args[2], out, err);
    }
    // Only the lower limit is tested here, because how many words fit depends on the record
    // layout, which buildRecord knows once the store is open.
    if (verb == "put" && extra >= 1) {
        return putRecord(base, {args.begin() + 2, args.end()}, out, err);
    }
    if (verb == "remove" && extra == 1) {
        return removeRecord(base, args[2], out, err);
    }
    if (verb == "check" && extra == 0) {
        return checkStore(base, out, err);
    }
    if (verb == "create" && extra == 1) {
        return createStore(base, args[2], out, err);
    }
    return usage(err, "unknown store command or wrong number of words: store " + verb);
}

}  // namespace zv::tools
