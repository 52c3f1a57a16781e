// vqp418-cli: the configuration tool's companion for scripts and workshops.
#include "tools/cli/Commands.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>

namespace {

using namespace Cli;

// One row of the command table: the usage shown in the help, its description, and the function
// that runs the command with the global options and the arguments after the command name.
struct Command {
    const char* usage;
    const char* help;
    std::function<int(const Options&, const Args&)> run;
};

const std::map<std::string_view, Command>& Commands()
{
    // Built on the first call and kept for the program's lifetime. Being a map, it lists the
    // commands alphabetically in the help and finds a command by its name.
    static const std::map<std::string_view, Command> commands = {
        {"decrypt", {"decrypt FILE", "write the plain text of the configuration file FILE to standard output", RunDecrypt}},
        {"diff", {"diff FILE [FILE2] [--format F]", "list the parameters whose values differ between FILE and FILE2, or the ECU", RunDiff}},
        {"encrypt", {"encrypt PLAIN OUT", "encrypt the INI text PLAIN into the configuration file OUT", RunEncrypt}},
        {"erase", {"erase --yes [--without-restore-point]", "erase the ECU's EEPROM back to its factory configuration", RunErase}},
        {"get", {"get NAME...", "print the named device parameters as NAME=VALUE", RunGet}},
        {"link", {"link", "load the link library, connect, show the ECU's identification and port", RunLink}},
        {"live", {"live [--count N] [--units]", "print the live values as CSV, one line per packet (until Ctrl+C)", RunLive}},
        {"load", {"load FILE [--without-restore-point]", "load the configuration file FILE into the ECU", RunLoad}},
        {"parameters", {"parameters", "list the names of the device parameters that get and set take, without an ECU", RunParameters}},
        {"peek", {"peek ADDR", "print the ECU byte at ADDR (0-255) in decimal", RunPeek}},
        {"poke", {"poke ADDR VALUE [--yes] [--without-restore-point]", "keep a restore point, then write VALUE (0-255) to the ECU byte at ADDR", RunPoke}},
        {"read", {"read [--format table|ini|json]", "read the whole configuration and print every device parameter", RunRead}},
        {"restore-points", {"restore-points", "list the restore points of every ECU model, the last made first, with their files and how many values differ from the ECU connected", RunRestorePoints}},
        {"save", {"save FILE", "save the ECU's configuration into the configuration file FILE", RunSave}},
        {"set", {"set NAME=VALUE... [--without-restore-point]", "write device parameters as the configuration window does, then print them", RunSet}},
        {"show", {"show FILE", "print the parameters of the configuration file FILE, without an ECU", RunShow}},
    };
    return commands;
}

void PrintHelp()
{
    std::cout << "Usage: vqp418-cli [--link NAME] [--lang N] COMMAND [ARGS]\n\n"
                 "Configures the lambda-probe interface ECU through its link library and\n"
                 "reads and writes its configuration files.\n\n"
                 "Options, before the command:\n"
                 "  --link NAME, --link=NAME  the ECU link library (default SerQorDL.dll, found next\n"
                 "                            to the program)\n"
                 "  --lang N, --lang=N        the language of the system's messages and item names\n"
                 "                            (0 Italian, 1 English, 2 German, 3 French, 4 Spanish;\n"
                 "                            default: the stored setting)\n"
                 "  --help                    show this help (also after a command)\n\n"
                 "Commands:\n";
    for (const auto& [name, command] : Commands()) {
        std::string usage = command.usage;
        // Pads each usage to 30 columns so the descriptions line up. Longer usages, such as the
        // 48-character one of poke, keep their full length and push their description to the
        // right.
        usage.resize(std::max<std::size_t>(usage.size(), 30), ' ');
        std::cout << "  " << usage << "  " << command.help << '\n';
    }
    std::cout << "\nOptions of the commands:\n"
                 "  --format F, --format=F    read, F is table, ini or json: a table with units and\n"
                 "                            item names (default), the text of a configuration\n"
                 "                            file, or JSON; a code with no value shows as n/a\n"
                 "                            (JSON null); diff, F is table or json, its values\n"
                 "                            as the files hold them (JSON null: missing)\n"
                 "  --count N, --count=N      live: stop after N packets\n"
                 "  --units                   live: the units in the header, as \"VAL_GIRI [RPM]\"\n"
                 "  --yes                     erase: confirms the erase; poke: confirms a write to\n"
                 "                            a command byte (161 CHECKUP, 160 RIPROGRAMMAZIONE)\n"
                 "  --without-restore-point   erase, load, poke, set: go on when the restore point\n"
                 "                            cannot be kept (without it they stop, status 1)\n\n"
                 "Restore points: every connect, and every erase, load and poke before it changes the\n"
                 "ECU, keeps the ECU's configuration as a configuration file under\n"
                 "$XDG_DATA_HOME/vqp418/restore-points (default ~/.local/share), one folder per\n"
                 "ECU model: those of the last 365 days and at least the newest 50 of each.\n"
                 "'restore-points' lists them; 'load FILE' brings one back.\n\n"
                 "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage.\n"
                 "diff, as diff(1): 0 the same, 1 different, 2 trouble (the reason on standard error).\n";
}

} // namespace

int main(int argc, char** argv)
{
    Args args(argv + 1, argv + argc);
    Options options;
    std::size_t i = 0;
    // Global options are read only before the command. The first argument that does not start with
    // "--" is taken as the command, and the loop stops there.
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        // --help among the global options prints the help at once, even if an invalid option
        // follows it.
        if (args[i] == "--help") {
            PrintHelp();
            return ExitOk;
        }
        if (args[i] == "--link") {
            if (i + 1 >= args.size())
                return UsageError("--link needs a library name");
            // The separate form always takes the next argument, so "--link --lang" names a library
            // called "--lang".
            options.linkName = std::string(args[++i]);
        } else if (args[i].starts_with("--link=")) {
            // 7 is the length of "--link="; "--link=" with nothing after it gives an empty name.
            options.linkName = std::string(args[i].substr(7));
        } else if (args[i] == "--lang" || args[i].starts_with("--lang=")) {
            std::string_view value;
            if (args[i] == "--lang") {
                if (i + 1 >= args.size())
                    return UsageError("--lang needs a language number");
                value = args[++i];
            } else {
                // 7 is the length of "--lang=" as well.
                value = args[i].substr(7);
            }
            // Only the range 0–255 is checked here. Whether that language exists is checked by the
            // session once the table's translator knows how many there are.
            options.language = ParseInt(value, 0, 255);
            if (!options.language)
                return UsageError("--lang takes a language number");
        } else {
            return UsageError("unknown option " + std::string(args[i]));
        }
    }
    if (i >= args.size())
        return UsageError("no command given");
    // --help anywhere after the command prints the help instead of running it, even before the
    // command name is checked. "get --help" and "nosuch --help" both print the help.
    if (std::find(args.begin() + static_cast<std::ptrdiff_t>(i), args.end(), "--help") != args.end()) {
        PrintHelp();
        return ExitOk;
    }
    const auto found = Commands().find(args[i]);
    if (found == Commands().end())
        return UsageError("unknown command " + std::string(args[i]));
    // The command gets only the arguments that follow its name; the global options reach it
    // through `options`.
    const int status = found->second.run(options, Args(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()));
    // Output that did not reach its file is a failure, not a short success.
    if (!(std::cout << std::flush))
        return Fail("cannot write to standard output");
    return status;
}
