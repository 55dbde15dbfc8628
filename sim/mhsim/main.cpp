// mhsim, the stand-in for the MHS host: makes a mail root, sets up a
// gateway in it, queues SMF messages for the gateway, runs the gateway's
// delivery cycle and picks up what the gateway queued for MHS.
#include <iostream>
#include <string>
#include <vector>

#include "common/command_help.h"
#include "common/settings_file.h"
#include "common/settings_registry.h"
#include "platform/ascii_case.h"
#include "platform/drives.h"
#include "sim/mhsim/command_options.h"
#include "sim/mhsim/file_bytes.h"
#include "sim/mhsim/gateway_run.h"
#include "sim/mhsim/gateway_tree.h"
#include "sim/mhsim/host_process.h"
#include "sim/mhsim/mail_root.h"
#include "sim/mhsim/message_pickup.h"
#include "sim/mhsim/message_queue.h"

namespace {

using zv::sim::CommandOptions;
using zv::sim::OptionRule;

// Each command goes through the same stages: main takes the command word off the arguments, the
// command function parses the rest against its own option rules, checks them, turns ROOT into an
// absolute host path and calls one function of the mhsim library that does the work. Usage
// problems are found before that call, printed with the usage lines and answered with kUsageError.
// Failures of the work come back in a problem string, which failAbout prints to standard error
// after putting ROOT back as it was typed. Results go to standard output. Nothing is carried over
// between commands except the settings directory that commandSend sets for the settings reader.
constexpr int kUsageError = zv::common::kUsageExitCode;

// Serves both usageError and --help. The options named here are kept by hand in step with the rule
// lists that commandInit, commandGateway and commandSend pass to the parser.
const char kUsage[] =
    "Usage: mhsim init ROOT [--version F]\n"
    "       mhsim gateway ROOT NAME [--po-path DIR] [--po-name PO]\n"
    "                     [--po-password PW] [--gw-name GW] [--gw-password PW]\n"
    "                     [--smf 70|71] [--set KEY=VALUE]... [--kit DIR]\n"
    "       mhsim send ROOT GATEWAY --from A --to A [--cc A]... [--send-to A]...\n"
    "                  --subject S [--body-file F] [--attach FILE]...\n"
    "                  [--mcb-options X] [--smf 70|71] [--date TEXT]\n"
    "                  [--message-id ID]\n"
    "       mhsim run ROOT GATEWAY\n"
    "       mhsim pickup ROOT GATEWAY\n"
    "       mhsim --help | --version\n";

// Printed straight after kUsage, hence the empty line at its start.
const char kHelp[] =
    "\n"
    "The MHS host stand-in: makes a mail root, sets up a gateway in it, queues\n"
    "SMF messages for the gateway, runs the gateway's delivery cycle and picks up\n"
    "what the gateway queued for MHS.\n"
    "\n"
    "  init      a mail root: PUBLIC/NETDIR.TAB with the MHS version letter\n"
    "            (default F), PUBLIC/NETMGR.QUE, GATES/, ZVCFG/\n"
    "  gateway   GATES/NAME/ ready to run: queues with MAIL.FLG, the settings file\n"
    "            (the options fill its keys), the programs from --kit (default:\n"
    "            mhsim's own directory), the host registered\n"
    "  send      an SMF message in OUT/, its attachments as parcels in OPARCEL/;\n"
    "            without --send-to every --to and --cc address is a Send-to:\n"
    "  run       PUBLIC/INPOST.EXE run once as the MHS host starts it; its exit\n"
    "            code is mhsim's\n"
    "  pickup    every message the gateway queued in IN/ printed, then removed\n"
    "\n"
    "ROOT is the host directory of the MHS mail root; options marked ... may be\n"
    "given more than once. Passwords are stored only in the settings file.\n"
    "\n"
    "Exit codes: 0 done, 1 failure, 2 usage error; run: the gateway's exit code.\n";

// A usage error: the problem, the usage lines and the pointer to --help.
int usageError(const std::string& problem) {
    std::cerr << zv::common::usageErrorText("mhsim", problem, kUsage);
    return kUsageError;
}

// Prints the message, every line of it after "mhsim: ", and gives the code.
int fail(const std::string& message, int code = 1) {
    // Cuts at line feeds, so "a\nb" and "a\nb\n" both give two prefixed lines. An empty message
    // prints nothing, and the code is returned all the same.
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) {
            end = message.size();
        }
        std::cerr << "mhsim: " << message.substr(start, end - start) << "\n";
        start = end + 1;
    }
    return code;
}

// The options after the command, or none after printing the problem.
std::optional<CommandOptions> parse(const std::vector<std::string>& args,
                                    const std::vector<OptionRule>& rules,
                                    std::size_t positionalCount) {
    std::string problem;
    std::optional<CommandOptions> options = zv::sim::parseCommandOptions(args, rules, &problem);
    // Counted only when parsing succeeded, so that the parser's own problem text is not
    // overwritten. Callers may index positional up to the count they asked for without checking
    // again.
    if (options && options->positional.size() != positionalCount) {
        problem = "expected " + std::to_string(positionalCount) + " arguments before the options";
        options.reset();
    }
    if (!options) {
        // The code that usageError returns is dropped here because the result type has no room for
        // it; a caller that gets none has to return kUsageError itself and print nothing more.
        usageError(problem);
    }
    return options;
}

// The mail root as an absolute host path.
std::string hostRoot(const std::string& argument) {
    std::optional<std::string> host = zv::platform::hostPath(argument);
    // When no host path can be worked out, the argument is used as typed, so callers get no
    // separate failure.
    return host ? *host : argument;
}

// A failure about the mail root ROOT as the administrator gave it: the
// commands work on its absolute host path, the message names it as given.
int failAbout(std::string problem, const std::string& given) {
    const std::string root = hostRoot(given);
    // An empty root would be found at every position, and an unchanged one needs no replacing.
    if (root != given && !root.empty()) {
        // With ROOT typed as "mail" and resolved to "/srv/mail", "cannot write
        // /srv/mail/PUBLIC/NETDIR.TAB" becomes "cannot write mail/PUBLIC/NETDIR.TAB". The search
        // goes on behind the inserted text, so it ends even when the typed form contains the
        // absolute one.
        for (std::size_t at = problem.find(root); at != std::string::npos;
             at = problem.find(root, at + given.size())) {
            problem.replace(at, root.size(), given);
        }
    }
    return fail(problem);
}

// A command on ROOT GATEWAY: its options and the gateway name in upper case.
struct GatewayCommand {
    CommandOptions options;
    std::string gateway;
};

// The command, or none after printing the problem.
std::optional<GatewayCommand> parseGatewayCommand(const std::vector<std::string>& args,
                                                  const std::vector<OptionRule>& rules) {
    std::optional<CommandOptions> options = parse(args, rules, 2);
    if (!options) {
        return std::nullopt;
    }
    // A reference into options, valid only until options is moved from at the end of the function.
    // Index 1 exists because parse insisted on two positional arguments.
    const std::string& name = options->positional[1];
    if (!zv::sim::isGatewayName(name)) {
        usageError("\"" + name + "\" is not a gateway name (1 to 8 of A-Z, 0-9, -, #, $)");
        return std::nullopt;
    }
    // Upper-cased into a string of its own before options is moved, so that directory names and
    // table entries are built from one spelling: "gate1" and "GATE1" are the same gateway.
    std::string gateway = zv::platform::upperAscii(name);
    return GatewayCommand{std::move(*options), std::move(gateway)};
}

// Gives the fallback when --smf is absent, and none after printing a usage error when its value is
// neither 70 nor 71. The caller then only has to return kUsageError.
std::optional<int> smfVersionOption(const CommandOptions& options, int fallback) {
    if (!options.has("smf")) {
        return fallback;
    }
    std::string value = options.value("smf");
    if (value != "70" && value != "71") {
        usageError("--smf must be 70 or 71, not \"" + value + "\"");
        return std::nullopt;
    }
    // Cannot throw, since the value is exactly "70" or "71" here.
    return std::stoi(value);
}

int commandInit(const std::vector<std::string>& args) {
    std::optional<CommandOptions> options = parse(args, {{"version"}}, 1);
    if (!options) {
        return kUsageError;
    }
    // Upper-cased first, so "g" is taken as "G"; without the option the letter is F.
    std::string version = zv::platform::upperAscii(options->value("version", "F"));
    // Any single letter passes, as initMailRoot stores one character. Whether the gateway runs
    // under it is told further down.
    if (version.size() != 1 || version[0] < 'A' || version[0] > 'Z') {
        return usageError("--version takes one letter (A, B, F or G)");
    }
    std::string root = hostRoot(options->positional[0]);
    std::string problem;
    if (!zv::sim::initMailRoot(root, version[0], &problem)) {
        return failAbout(problem, options->positional[0]);
    }
    std::cout << "Mail root " << root << " ready (MHS version letter " << version << ").\n";
    // A letter such as C has been stored by now. The note is only information, and the exit code
    // stays 0.
    if (std::string("ABFG").find(version[0]) == std::string::npos) {
        std::cout << "Note: the gateway runs only under the version letters A, B, F and G.\n";
    }
    return 0;
}

// Collects all settings in one list, checks the whole list and only then lets setUpGateway touch
// the disk. The list order is the --po-path setting, the named options, --smf, then each --set in
// the order given; setUpGateway stores them in that order.
int commandGateway(const std::vector<std::string>& args) {
    std::optional<GatewayCommand> command = parseGatewayCommand(args, {{"po-path"},
                                                                       {"po-name"},
                                                                       {"po-password"},
                                                                       {"gw-name"},
                                                                       {"gw-password"},
                                                                       {"smf"},
                                                                       {"set", true, true},
                                                                       {"kit"}});
    if (!command) {
        return kUsageError;
    }
    const CommandOptions& options = command->options;
    const std::string& name = command->gateway;
    zv::sim::GatewaySetup setup;
    setup.root = hostRoot(options.positional[0]);
    setup.name = name;
    // Without --kit the programs are looked for beside the running mhsim.
    setup.kitDirectory = options.value("kit", zv::sim::ownProgramDirectory());
    if (options.has("po-path")) {
        std::string path = options.value("po-path");
        // A drive path such as "M:\CCDATA" or a path starting with two backslashes is already in
        // DOS form and is stored untouched. Anything else counts as a host path and is made
        // absolute, so that the stored value does not depend on the directory mhsim was started
        // in.
        bool dosForm = (path.size() >= 2 && path[1] == ':') || path.rfind("\\\\", 0) == 0;
        setup.settings.emplace_back(zv::common::setting::kCcMailPath.key,
                                    dosForm ? path : hostRoot(path));
    }
    // Options whose values go into the settings file as they are. A further one needs a line here,
    // its rule above and its place in the usage text.
    const std::pair<const char*, const char*> named[] = {
        {"po-name", zv::common::setting::kPostOfficeName.key},
        {"po-password", zv::common::setting::kPostOfficePassword.key},
        {"gw-name", zv::common::setting::kGatewayName.key},
        {"gw-password", zv::common::setting::kGatewayPassword.key}};
    for (const auto& [option, key] : named) {
        if (options.has(option)) {
            setup.settings.emplace_back(key, options.value(option));
        }
    }
    if (options.has("smf")) {
        std::optional<int> smf = smfVersionOption(options, 70);
        if (!smf) {
            return kUsageError;
        }
        setup.settings.emplace_back(zv::common::setting::kSmfVersion.key, std::to_string(*smf));
    }
    for (const std::string& pair : options.all("set")) {
        // Only the first equals sign divides: "A=B=C" gives key "A" and value "B=C", and "A="
        // gives an empty value. An empty key, as in "=x", goes on to settingProblem like every
        // other pair.
        std::size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            return usageError("--set takes KEY=VALUE, not \"" + pair + "\"");
        }
        setup.settings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    // Runs over the settings of all options, not just --set, and before setUpGateway, so a value
    // that cannot be stored ends the command with nothing made.
    for (const auto& [key, value] : setup.settings) {
        if (std::optional<std::string> why = zv::sim::settingProblem(key, value)) {
            return usageError(*why);
        }
    }
    std::string report;
    std::string problem;
    bool ok = zv::sim::setUpGateway(setup, &report, &problem);
    // Printed before the result is looked at: setUpGateway tries every step, so steps may have
    // been done even when it returns false, and the administrator needs to see which.
    std::cout << report;
    if (!ok) {
        return failAbout(problem, options.positional[0]);
    }
    return 0;
}

// Turns the options into one OutgoingMessage and leaves the writing of message and parcels to
// queueMessage. The gateway's own settings are read first, because they decide the SMF version
// when --smf is not given.
int commandSend(const std::vector<std::string>& args) {
    std::optional<GatewayCommand> command = parseGatewayCommand(args, {{"from"},
                                                                       {"to", true, true},
                                                                       {"cc", true, true},
                                                                       {"send-to", true, true},
                                                                       {"subject"},
                                                                       {"body-file"},
                                                                       {"attach", true, true},
                                                                       {"mcb-options"},
                                                                       {"smf"},
                                                                       {"date"},
                                                                       {"message-id"}});
    if (!command) {
        return kUsageError;
    }
    const CommandOptions& options = command->options;
    const std::string& gateway = command->gateway;
    // Only the presence of the options is checked here; their values go to queueMessage as given.
    for (const char* required : {"from", "to", "subject"}) {
        if (!options.has(required)) {
            return usageError(std::string("send needs --") + required);
        }
    }
    zv::sim::OutgoingMessage message;
    message.root = hostRoot(options.positional[0]);
    message.gateway = gateway;
    // Without --smf the message has the version the gateway is set up for.
    zv::common::setSettingsDirectory(
        zv::sim::joinPath(zv::sim::gatewayDirectoryOf(message.root, message.gateway), "PUBLIC/"));
    // Reads from the settings directory set just above, so the two calls must keep this order. The
    // result matters only as the fallback for --smf.
    int configured = zv::common::readSmfVersion();
    std::optional<int> smf = smfVersionOption(options, configured);
    if (!smf) {
        return kUsageError;
    }
    message.version = *smf;
    message.from = options.value("from");
    message.to = options.all("to");
    message.copiesTo = options.all("cc");
    // Left empty without --send-to; the help text promises that the To and Cc addresses then stand
    // in for it.
    message.sendTo = options.all("send-to");
    message.subject = options.value("subject");
    message.bodyFile = options.value("body-file");
    message.attachFiles = options.all("attach");
    message.mcbOptions = options.value("mcb-options");
    message.date = options.value("date");
    message.messageId = options.value("message-id");
    zv::sim::QueuedMessage queued;
    std::string problem;
    if (!zv::sim::queueMessage(message, &queued, &problem)) {
        return failAbout(problem, options.positional[0]);
    }
    // With two parcels the line ends in " with parcels OPARCEL/X OPARCEL/Y.", without any it is
    // just the path and the version.
    std::cout << "Queued " << queued.messagePath << " (SMF-" << message.version << ")";
    if (!queued.parcelNames.empty()) {
        std::cout << " with parcels";
        for (const std::string& parcel : queued.parcelNames) {
            std::cout << " OPARCEL/" << parcel;
        }
    }
    std::cout << ".\n";
    return 0;
}

int commandRun(const std::vector<std::string>& args) {
    std::optional<GatewayCommand> command = parseGatewayCommand(args, {});
    if (!command) {
        return kUsageError;
    }
    const CommandOptions& options = command->options;
    const std::string& gateway = command->gateway;
    std::string problem;
    // Sends out whatever is still buffered before the gateway's program runs, so that its output
    // cannot overtake ours.
    std::cout.flush();
    int code = zv::sim::runGatewayCycle(hostRoot(options.positional[0]), gateway, &problem);
    // A problem can come with any code, so it is printed on its own account. The value of
    // failAbout is dropped, since the exit code is settled below.
    if (!problem.empty()) {
        failAbout(problem, options.positional[0]);
    }
    // A negative code is no exit code of the gateway and becomes 1; passed on, -1 would show up as
    // 255. Zero and above go through unchanged, so a gateway that ends with 3 makes mhsim end with
    // 3.
    return code < 0 ? 1 : code;
}

int commandPickup(const std::vector<std::string>& args) {
    std::optional<GatewayCommand> command = parseGatewayCommand(args, {});
    if (!command) {
        return kUsageError;
    }
    const CommandOptions& options = command->options;
    const std::string& gateway = command->gateway;
    zv::sim::PickupCounts counts;
    std::string problem;
    if (!zv::sim::pickUpMessages(hostRoot(options.positional[0]), gateway, std::cout, &counts,
                                 &problem)) {
        return failAbout(problem, options.positional[0]);
    }
    // Messages left because they were in use have been reported on standard error already, and
    // saying that none are queued would be wrong for them. The exit code is 0 either way.
    if (counts.pickedUp == 0 && counts.leftLocked == 0) {
        std::cout << "No messages queued for MHS by gateway " << gateway << ".\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usageError("");
    }
    // Help and version are looked at before the commands and need no ROOT.
    if (zv::common::isHelpWord(args[0], true) || args[0] == "help") {
        std::cout << kUsage << kHelp;
        return 0;
    }
    if (zv::common::isVersionWord(args[0])) {
        std::cout << zv::common::versionText("mhsim");
        return 0;
    }
    std::string command = args[0];
    // From here on index 0 is the first argument after the command word, which makes ROOT
    // positional 0 in every command.
    args.erase(args.begin());
    if (command == "init") {
        return commandInit(args);
    }
    if (command == "gateway") {
        return commandGateway(args);
    }
    if (command == "send") {
        return commandSend(args);
    }
    if (command == "run") {
        return commandRun(args);
    }
    if (command == "pickup") {
        return commandPickup(args);
    }
    return usageError("unknown command \"" + command + "\"");
}
