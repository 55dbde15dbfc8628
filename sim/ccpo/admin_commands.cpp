// The administrator commands: argument parsing and the work of each command.
#include "sim/ccpo/admin_commands.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "common/whole_file.h"
#include "platform/ascii_case.h"
#include "sim/ccpo/address_resolver.h"
#include "sim/ccpo/admin_usage.h"
#include "sim/ccpo/directory_export.h"
#include "sim/ccpo/exit_codes.h"
#include "sim/ccpo/file_access.h"
#include "sim/ccpo/mail_date.h"
#include "sim/ccpo/message_import.h"
#include "sim/ccpo/password_hash.h"
#include "sim/ccpo/post_office.h"
#include "sim/ccpo/text_rules.h"

namespace zv::sim {

namespace {

// Hands the exit code back so that a command can report and leave in one return statement.
int problem(int code, const std::string& text) {
    std::fprintf(stderr, "ccpo: %s\n", text.c_str());
    return code;
}

int usage(const std::string& text) {
    return adminUsageError(text);
}

// Positional arguments and options ("--name VALUE" or "--name=VALUE").
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options;
    // Options without a value; the name is in the set when the option was given.
    std::set<std::string> flags;
    // Empty when parsing succeeded. Otherwise parsing stopped at the first fault and the other
    // members hold only what came before it, so callers test this first.
    std::string error;

    // Null when the option was not given, which is how the commands detect a missing one. An
    // option given as "--name=" yields a pointer to an empty string instead, so the value still
    // needs its own check. The pointer leads into options and lasts no longer than this object.
    const std::string* single(const std::string& name) const {
        const auto it = options.find(name);
        return it == options.end() || it->second.empty() ? nullptr : &it->second.back();
    }
    // An option that was not given yields an empty list, so callers can loop over the result
    // without a test.
    std::vector<std::string> all(const std::string& name) const {
        const auto it = options.find(name);
        return it == options.end() ? std::vector<std::string>{} : it->second;
    }
};

// Reads words from index from onwards; the caller skips the command word and, where there is one,
// the action word. An option must be in valueOptions or flagOptions to be accepted, and one in
// valueOptions may repeat only if it is in repeatable too.
Arguments parseArguments(const std::vector<std::string>& words, std::size_t from,
                         const std::set<std::string>& valueOptions,
                         const std::set<std::string>& repeatable,
                         const std::set<std::string>& flagOptions) {
    Arguments args;
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "--" and words with a single dash, such as "-x", count as positional arguments.
        if (word.size() < 3 || !word.starts_with("--")) {
            args.positional.push_back(word);
            continue;
        }
        std::string name = word.substr(2);
        std::optional<std::string> value;
        // Only the first equals sign splits: "--subject=a=b" gives the name "subject" and the
        // value "a=b". The value is cut out before name is shortened, since both come from the
        // same string.
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // A flag written with a value, such as "--receipt=yes", does not match here and ends as an
        // unknown option below.
        if (flagOptions.count(name) != 0 && !value) {
            args.flags.insert(name);
            continue;
        }
        if (valueOptions.count(name) == 0) {
            args.error = "unknown option --" + name;
            return args;
        }
        if (!value) {
            if (i + 1 >= words.size()) {
                args.error = "--" + name + " needs a value";
                return args;
            }
            // Advancing i takes the value out of the loop, so it is not read again as an argument.
            // The next word is taken whatever it looks like, even if it starts with "--".
            value = words[++i];
        }
        // The lookup creates an empty list on first use, so a list that already has an entry means
        // the option was given before.
        auto& list = args.options[name];
        if (!list.empty() && repeatable.count(name) == 0) {
            args.error = "--" + name + " may be given only once";
            return args;
        }
        list.push_back(*value);
    }
    return args;
}

// Returns the reason a password is refused, or nothing when it is acceptable. The length limit
// counts bytes, so a character that takes two bytes in UTF-8 counts twice.
std::optional<std::string> passwordProblem(const std::string& password) {
    if (password.empty()) {
        return "the password is empty";
    }
    if (password.size() > 64) {
        return "the password is longer than 64 characters";
    }
    for (char c : password) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass for a control
        // character in the comparison below. As unsigned values the UTF-8 bytes 0xC3 0xA4 are 195
        // and 164 and are accepted.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return "the password holds a space or a control character";
        }
    }
    return std::nullopt;
}

// The locked, loaded post office of an administrator command.
struct Office {
    std::string directory;
    // Kept here so that the lock outlives openOffice and covers the command's later reads and
    // writes. It is optional because an Office exists before its lock is acquired.
    std::optional<PostOfficeLock> lock;
    PostOfficeData data;
};

// Messages name the directory as the administrator gave it.
int openOffice(const std::string& path, Office& office) {
    office.directory = postOfficeDirectory(path);
    if (!isPostOffice(office.directory)) {
        return problem(kExitNoPostOffice, path + " is not a post office (it has no CLANDATA)");
    }
    // The lock is taken before the data is loaded. In the other order another holder of the lock
    // could save in between, and this command would then write its stale copy over that change.
    Failure failure;
    office.lock = PostOfficeLock::acquire(office.directory, &failure);
    if (!office.lock) {
        return problem(failure.exitCode, failure.message);
    }
    auto data = loadPostOffice(office.directory, &failure);
    if (!data) {
        return problem(failure.exitCode, failure.message);
    }
    office.data = std::move(*data);
    return kExitOk;
}

// Writes back the data held in memory; a change to office.data has no lasting effect until this
// succeeds. Callers treat any nonzero result as failure, so kExitOk has to stay 0.
int save(const Office& office) {
    Failure failure;
    if (!savePostOffice(office.directory, office.data, &failure)) {
        return problem(failure.exitCode, failure.message);
    }
    return kExitOk;
}

// Both the name and the password are checked before anything is created, so a refused argument
// leaves no directory behind. There is no post office to open yet, hence no call to openOffice.
int commandInit(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words, 1, {"name", "password"}, {}, {});
    if (!args.error.empty()) {
        return usage(args.error);
    }
    if (args.positional.size() != 1 || !args.single("name") || !args.single("password")) {
        return usage("init needs DIR, --name and --password");
    }
    const std::string name = *args.single("name");
    if (const auto why = accountNameProblem(name)) {
        return usage("post office name: " + *why);
    }
    if (const auto why = passwordProblem(*args.single("password"))) {
        return usage(*why);
    }
    const std::string directory = postOfficeDirectory(args.positional[0]);
    PostOfficeData data;
    data.name = name;
    // Only the hash goes into the post office data, not the password itself.
    data.passwordHash = hashPassword(*args.single("password"));
    Failure failure;
    if (!createPostOffice(directory, data, &failure)) {
        return problem(failure.exitCode, failure.message);
    }
    std::printf("Post office %s made in %s\n", name.c_str(), directory.c_str());
    return kExitOk;
}

int commandGateway(const std::vector<std::string>& words) {
    // The action word is checked here because parsing starts at index 2, after it.
    if (words.size() < 2 || words[1] != "add") {
        return usage("the gateway command is: gateway add DIR NAME --password PW");
    }
    const Arguments args = parseArguments(words, 2, {"password"}, {}, {});
    if (!args.error.empty()) {
        return usage(args.error);
    }
    if (args.positional.size() != 2 || !args.single("password")) {
        return usage("gateway add needs DIR, NAME and --password");
    }
    const std::string& name = args.positional[1];
    if (const auto why = accountNameProblem(name)) {
        return usage("gateway name: " + *why);
    }
    if (const auto why = passwordProblem(*args.single("password"))) {
        return usage(*why);
    }
    Office office;
    if (const int code = openOffice(args.positional[0], office)) {
        return code;
    }
    // resolveAddress compares the place after " at " with the post office's own name before it
    // looks at gateways, so a gateway of that name could not be reached by such an address.
    if (platform::equalsIgnoreCaseAscii(name, office.data.name)) {
        return problem(kExitUsage, "a gateway cannot have the post office's own name");
    }
    if (findGateway(office.data, name) != nullptr) {
        return problem(kExitUsage, "the gateway " + name + " exists already");
    }
    office.data.gateways.push_back({name, hashPassword(*args.single("password"))});
    if (const int code = save(office)) {
        return code;
    }
    std::printf("Gateway %s added\n", name.c_str());
    return kExitOk;
}

// Takes the user off the mailbox list of each stored message. It stops at the first message that
// cannot be updated; those already written stay changed, and a second run finds nothing left to
// remove in them and carries on with the rest.
int removeUserMail(const Office& office, const std::string& user) {
    for (StoredMessage& message : loadMessages(office.directory)) {
        const std::size_t before = message.mailboxes.size();
        std::erase_if(message.mailboxes, [&](const std::string& m) {
            return platform::equalsIgnoreCaseAscii(m, user);
        });
        Failure failure;
        // Comparing the sizes limits the rewriting to messages that did hold the user.
        if (message.mailboxes.size() != before &&
            !updateMessage(office.directory, message, &failure)) {
            return problem(failure.exitCode, failure.message);
        }
    }
    return kExitOk;
}

int commandUser(const std::vector<std::string>& words) {
    // With "user" alone the action is empty and parsing from index 2 finds no words, so the
    // command ends at the usage message below.
    const std::string action = words.size() >= 2 ? words[1] : "";
    const Arguments args = parseArguments(words, 2, {}, {}, {});
    if (!args.error.empty()) {
        return usage(args.error);
    }
    if (action == "list") {
        if (args.positional.size() != 1) {
            return usage("user list needs DIR");
        }
        Office office;
        if (const int code = openOffice(args.positional[0], office)) {
            return code;
        }
        for (const std::string& user : office.data.users) {
            std::printf("%s\n", user.c_str());
        }
        return kExitOk;
    }
    if (action != "add" && action != "remove") {
        return usage("the user command is: user add|remove DIR NAME, or user list DIR");
    }
    if (args.positional.size() != 2) {
        return usage("user " + action + " needs DIR and NAME");
    }
    const std::string& name = args.positional[1];
    Office office;
    if (const int code = openOffice(args.positional[0], office)) {
        return code;
    }
    if (action == "add") {
        if (const auto why = userNameProblem(name)) {
            return usage("user name: " + *why);
        }
        if (findUser(office.data, name) != nullptr) {
            return problem(kExitUsage, "the user " + name + " exists already");
        }
        // byName finds users before remote entries, so a user with the name of a remote entry
        // would draw the mail meant for that entry.
        if (findRemote(office.data, name) != nullptr) {
            return problem(kExitUsage, name + " is a remote entry of the directory");
        }
        office.data.users.push_back(name);
        if (const int code = save(office)) {
            return code;
        }
        std::printf("User %s added\n", name.c_str());
        return kExitOk;
    }
    const std::string* present = findUser(office.data, name);
    if (present == nullptr) {
        return problem(kExitUsage, "there is no user " + name);
    }
    // The mail first: a removal stopped half-way leaves the user, to be removed again.
    const std::string removed = *present;
    if (const int code = removeUserMail(office, removed)) {
        return code;
    }
    // The comparison uses the copy in removed because erasing shifts the strings in the list, and
    // present may then point at another user's name or past the end.
    std::erase_if(office.data.users, [&](const std::string& u) {
        return platform::equalsIgnoreCaseAscii(u, removed);
    });
    if (const int code = save(office)) {
        return code;
    }
    std::printf("User %s removed\n", removed.c_str());
    return kExitOk;
}

// The message is put together in memory and stored only after the files are read and the
// recipients resolved, so a failure on the way sends nothing to anyone.
int commandSend(const std::vector<std::string>& words) {
    const Arguments args =
        parseArguments(words, 1, {"from", "to", "cc", "bcc", "subject", "body-file", "attach"},
                       {"to", "cc", "bcc", "attach"}, {"receipt"});
    if (!args.error.empty()) {
        return usage(args.error);
    }
    if (args.positional.size() != 1 || !args.single("from") || !args.single("subject")) {
        return usage("send needs DIR, --from and --subject");
    }
    if (args.all("to").empty() && args.all("cc").empty() && args.all("bcc").empty()) {
        return usage("send needs at least one --to, --cc or --bcc");
    }
    Office office;
    if (const int code = openOffice(args.positional[0], office)) {
        return code;
    }
    const std::string* sender = findUser(office.data, *args.single("from"));
    if (sender == nullptr) {
        return problem(kExitUsage, *args.single("from") + " is not a user of this post office");
    }
    StoredMessage message;
    // The sender is stored as the user list spells it, not as it was typed after --from.
    message.sender = *sender;
    message.date = platform::now();
    message.subject = *args.single("subject");
    message.receiptRequested = args.flags.count("receipt") != 0;
    int error = 0;
    if (const std::string* body = args.single("body-file")) {
        const auto text = common::readWholeFile(*body, platform::Sharing::DenyNone, &error);
        if (!text) {
            return problem(kExitBadInput, "cannot read " + *body + ": " + dosErrorText(error));
        }
        message.text = *text;
    }
    // Attachments are read whole and keep the order of the --attach options. One unreadable file
    // ends the command.
    for (const std::string& path : args.all("attach")) {
        const auto content = common::readWholeFile(path, platform::Sharing::DenyNone, &error);
        if (!content) {
            return problem(kExitBadInput, "cannot read " + path + ": " + dosErrorText(error));
        }
        message.files.push_back({fileItemName(path), platform::fileDateTime(path), *content});
    }
    // Collected rather than reported at once, so that one run names all the bad addresses.
    std::vector<std::string> unknown;
    const std::pair<const char*, RecipientField> fields[] = {
        {"to", RecipientField::To}, {"cc", RecipientField::Cc}, {"bcc", RecipientField::Bcc}};
    // Recipients are recorded in the order to, cc, bcc, whatever the order on the command line;
    // within one field the given order is kept.
    for (const auto& [option, field] : fields) {
        for (const std::string& address : args.all(option)) {
            const auto route = resolveAddress(office.data, address);
            // The control character test sees the address as typed, before trimming, and refuses
            // it even when it resolves. Such an address would otherwise be printed in the message
            // heading later.
            if (!route || hasControlCharacter(address)) {
                unknown.push_back(address);
                continue;
            }
            // Both forms are kept: the address as written, which printMessage shows, and the
            // resolved route. For "jones, ann at PO" the address stays like that while the target
            // is the user's name as the post office spells it, such as "Jones, Ann".
            message.recipients.push_back({field, false, std::string(trimSpaces(address)),
                                          route->kind, route->target, route->gatewayAddress});
            addHolder(message, route->kind, route->target);
        }
    }
    if (!unknown.empty()) {
        for (const std::string& address : unknown) {
            std::fprintf(stderr, "ccpo: unknown recipient \"%s\"\n", address.c_str());
        }
        return problem(kExitUsage, "nothing was sent");
    }
    Failure failure;
    if (!storeNewMessage(office.directory, message, &failure)) {
        return problem(failure.exitCode, failure.message);
    }
    // The id is not set in this function, so it can be printed only after storeNewMessage has
    // succeeded. The counts are of mailboxes and queues, not of recipients: two addresses behind
    // one gateway are two recipients with the same target.
    std::printf("Message %s sent: %zu mailbox(es), %zu gateway queue(s)\n", message.id.c_str(),
                message.mailboxes.size(), message.queues.size());
    return kExitOk;
}

// Prints the message as this user may see it, so the same message can look different in two
// mailboxes.
void printMessage(const StoredMessage& message, const std::string& user, int number, int count) {
    std::printf("Message %d of %d (%s)\n", number, count, message.id.c_str());
    std::printf("From: %s\n", message.sender.c_str());
    std::printf("Date: %s\n", formatStoreDate(message.date).c_str());
    for (const StoredRecipient& r : message.recipients) {
        // A blind copy routed to a gateway is not shown in any mailbox, because only a user route
        // can match. With To Ann and Bcc Bob, Ann sees the To line alone and Bob sees both.
        const bool mine =
            r.route == RouteKind::User && platform::equalsIgnoreCaseAscii(r.target, user);
        if (r.field == RecipientField::Bcc && !mine) {
            continue;  // blind copies show only to their own recipient
        }
        const char* field = r.field == RecipientField::To   ? "To"
                            : r.field == RecipientField::Cc ? "Cc"
                                                            : "Bcc";
        std::printf("%s: %s\n", field, r.address.c_str());
    }
    std::printf("Subject: %s\n", message.subject.c_str());
    if (message.receiptRequested) {
        // The colon and the id appear only when there is an id; otherwise the line ends after
        // "requested".
        std::printf("Receipt requested%s%s\n", message.receiptId.empty() ? "" : ": ",
                    message.receiptId.c_str());
    }
    std::printf("Text:\n");
    for (const TextLine& line : splitLines(message.text)) {
        // The indent keeps a text line such as "File: x" apart from the real headings, which start
        // in the first column.
        std::fputs("  ", stdout);
        // A line is a range of offsets into the text with no terminating zero, so it is written by
        // length; a zero byte inside it does not cut it short.
        std::fwrite(message.text.data() + line.begin, 1, line.end - line.begin, stdout);
        std::fputc('\n', stdout);
    }
    for (const StoredFile& file : message.files) {
        std::printf("File: %s (%zu bytes)\n", file.name.c_str(), file.content.size());
    }
    std::printf("\n");
}

int commandInbox(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words, 1, {}, {}, {});
    if (!args.error.empty() || args.positional.size() != 2) {
        return usage(args.error.empty() ? "inbox needs DIR and USER" : args.error);
    }
    Office office;
    if (const int code = openOffice(args.positional[0], office)) {
        return code;
    }
    const std::string* user = findUser(office.data, args.positional[1]);
    if (user == nullptr) {
        return problem(kExitUsage, args.positional[1] + " is not a user of this post office");
    }
    // The user's messages are gathered before printing because the heading and each "Message 1 of
    // 3" line need the total. They are moved, not copied, since the loaded list is dropped after
    // the loop and attachments can be large.
    std::vector<StoredMessage> mine;
    for (StoredMessage& message : loadMessages(office.directory)) {
        // The test is on the mailbox list, not on the recipients, so mail taken away by
        // removeUserMail no longer shows although the recipient lines remain.
        if (holdsName(message.mailboxes, *user)) {
            mine.push_back(std::move(message));
        }
    }
    std::printf("Mailbox of %s: %zu message(s)\n\n", user->c_str(), mine.size());
    int number = 0;
    for (const StoredMessage& message : mine) {
        printMessage(message, *user, ++number, static_cast<int>(mine.size()));
    }
    return kExitOk;
}

int commandDirectory(const std::vector<std::string>& words) {
    const Arguments args = parseArguments(words, 1, {}, {}, {});
    if (!args.error.empty() || args.positional.size() != 1) {
        return usage(args.error.empty() ? "directory needs DIR" : args.error);
    }
    Office office;
    if (const int code = openOffice(args.positional[0], office)) {
        return code;
    }
    std::printf("Post office %s\n", office.data.name.c_str());
    for (const GatewayAccount& gateway : office.data.gateways) {
        std::printf("Gateway  %s\n", gateway.name.c_str());
    }
    for (const DirectoryListing& entry : directoryListing(office.data)) {
        // The name is padded to 40 columns to line up the addresses; a longer name is printed in
        // full and pushes its address to the right.
        std::printf("%c  %-40s %s\n", entry.location, entry.name.c_str(), entry.address.c_str());
    }
    return kExitOk;
}

// Serves both commands; words[0] puts the one that was typed into the usage message.
int commandDownUp(const std::vector<std::string>& words, bool down) {
    const Arguments args = parseArguments(words, 1, {}, {}, {});
    if (!args.error.empty() || args.positional.size() != 1) {
        return usage(args.error.empty() ? words[0] + " needs DIR" : args.error);
    }
    // Opening takes the lock and supplies the name printed at the end. The state is changed by
    // setShutDown directly, so save is not called.
    Office office;
    if (const int code = openOffice(args.positional[0], office)) {
        return code;
    }
    Failure failure;
    if (!setShutDown(office.directory, down, &failure)) {
        return problem(failure.exitCode, failure.message);
    }
    std::printf("Post office %s is %s\n", office.data.name.c_str(), down ? "shut down" : "up");
    return kExitOk;
}

}  // namespace

// The first word selects the command, and each command receives the whole list and skips its own
// leading words. The result is the exit code.
int runAdminCommand(const std::vector<std::string>& words) {
    if (words.empty()) {
        return usage("no command");
    }
    const std::string& command = words[0];
    if (command == "init") {
        return commandInit(words);
    }
    if (command == "gateway") {
        return commandGateway(words);
    }
    if (command == "user") {
        return commandUser(words);
    }
    if (command == "send") {
        return commandSend(words);
    }
    if (command == "inbox") {
        return commandInbox(words);
    }
    if (command == "directory") {
        return commandDirectory(words);
    }
    // The second argument is true for "down" and false for "up".
    if (command == "down" || command == "up") {
        return commandDownUp(words, command == "down");
    }
    // Help that was asked for goes to standard output and counts as success, unlike the usage
    // errors.
    if (command == "help") {
        std::printf("%s%s", kAdminUsage, kAdminHelp);
        return kExitOk;
    }
    return usage("unknown command \"" + command + "\"");
}

}  // namespace zv::sim
