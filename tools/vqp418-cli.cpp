// vqp418-cli: the configuration tool's companion for scripts and workshops.
#include "link/EcuLink.h"
#include "link/Identification.h"
#include "link/TQorConnection.h"
#include "storage/EncryptedFile.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int UsbPortSelector = 4;

// Global options, given before the command name.
struct Options {
    std::optional<std::string> linkName;
};

using Args = std::vector<std::string_view>;

// A command's usage line and help for PrintHelp, and the function main runs with the arguments
// after the command name.
struct Command {
    const char* usage;
    const char* help;
    std::function<int(const Options&, const Args&)> run;
};

// Both print to standard error: Fail returns 1 for a failure at run time, and UsageError returns 2
// for a bad command line and points to --help.
int Fail(const std::string& message)
{
    std::cerr << "vqp418-cli: " << message << '\n';
    return ExitFailed;
}

int UsageError(const std::string& message)
{
    std::cerr << "vqp418-cli: " << message << "\nTry 'vqp418-cli --help'.\n";
    return ExitUsage;
}

// Parses decimal, or hex after a 0x or 0X prefix, and requires the whole text to be a number in
// min..max. "0x1F" gives 31, while "0x" alone is not stripped, parses as 0 and fails because "x"
// is left over. "256" fails a 0..255 range, and "-1" parses but fails the minimum.
std::optional<int> ParseInt(std::string_view text, int min, int max)
{
    int value = 0;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < min
        || value > max)
        return std::nullopt;
    return value;
}

// A link brought up with the connect sequence and closed on destruction.
class TLinkSession {
public:
    // Without --link the connection keeps its default library name.
    explicit TLinkSession(const Options& options) : connection_(nullptr)
    {
        if (options.linkName)
            connection_.SetDllName(*options.linkName);
    }

    // Loads the library, then runs the connect steps in this order; only the identification read
    // and the final connect are checked. The ECU must answer, its identification must be accepted
    // and the connect must complete, and each failure fills `error`.
    bool Open(std::string& error)
    {
        if (!connection_.LoadDll()) {
            error = "cannot load the ECU link library \"" + connection_.DllName()
                + "\": " + connection_.LoadError();
            return false;
        }
        TEcuLink* link = connection_.Link();
        EcuLink::PrepareLink(link, 0);
        EcuLink::OpenLink(link, UsbPortSelector);
        EcuLink::SelectMode0(link);
        EcuLink::PrepareConnect(link, 0);
        identificationRead_ = EcuLink::ReadIdentification(link, identification_.data());
        if (!identificationRead_) {
            error = "the ECU does not answer" + LinkErrorSuffix();
            return false;
        }
        if (!IsAcceptedEcu(identification_)) {
            error = "the ECU's identification " + IdentificationText() + " is not one this tool configures";
            return false;
        }
        if (!EcuLink::CompleteConnect(link)) {
            error = "the ECU refused the connection" + LinkErrorSuffix();
            return false;
        }
        return true;
    }

    // Takes LinkLock itself; callers below call it only after their own guard's scope has ended.
    std::string LinkErrorSuffix()
    {
        std::lock_guard guard(connection_.LinkLock());
        return " (link error " + std::to_string(EcuLink::GetErrorCode(connection_.Link())) + ")";
    }

    // Two upper-case hex digits per byte, separated by spaces, so bytes 0x12 and 0xAB give "12
    // AB"; hex holds two digits and the terminator.
    std::string IdentificationText() const
    {
        std::string text;
        char hex[4];
        for (std::uint8_t b : identification_) {
            std::snprintf(hex, sizeof hex, "%02X", b);
            if (!text.empty())
                text += ' ';
            text += hex;
        }
        return text;
    }

    TQorConnection& Connection() { return connection_; }
    TEcuLink* Link() { return connection_.Link(); }

private:
    TQorConnection connection_;
    TIdentificationRecord identification_{};
    bool identificationRead_ = false;
};

// The library version is printed whenever the library loaded, even if connecting then failed,
// before any connect error is reported.
int RunLink(const Options& options, const Args&)
{
    TLinkSession session(options);
    std::string error;
    const bool open = session.Open(error);
    TQorConnection& connection = session.Connection();
    if (connection.DllLoaded()) {
        FILE_VERSION_DATA v{};
        if (connection.GetDllVersion(&v))
            std::cout << "Library: " << connection.DllName() << ' ' << v.Major << '.' << v.Minor
                      << '.' << v.Release << '.' << v.Build << '\n';
    }
    if (!open)
        return Fail(error);
    std::cout << "Identification: " << session.IdentificationText() << '\n';
    std::cout << "PORT: " << PortName(EcuLink::GetPort(session.Link())) << '\n';
    EcuLink::Disconnect(session.Link());
    std::cout << "Disconnected\n";
    return ExitOk;
}

// Arguments are checked before the library is loaded, so a usage error never touches the ECU. The
// read holds LinkLock, and the error suffix is built after the guard's scope, since
// LinkErrorSuffix takes the lock itself.
int RunPeek(const Options& options, const Args& args)
{
    if (args.size() != 1)
        return UsageError("peek takes one address");
    const auto address = ParseInt(args[0], 0, 255);
    if (!address)
        return UsageError("the address must be a number from 0 to 255");
    TLinkSession session(options);
    std::string error;
    if (!session.Open(error))
        return Fail(error);
    int value = 0;
    bool ok;
    {
        std::lock_guard guard(session.Connection().LinkLock());
        ok = EcuLink::ReadAtAddress(session.Link(), 0, *address, &value);
    }
    if (!ok)
        return Fail("cannot read address " + std::to_string(*address) + session.LinkErrorSuffix());
    std::cout << value << '\n';
    return ExitOk;
}

// Same order as RunPeek: both numbers are checked first, then one byte is written under LinkLock.
int RunPoke(const Options& options, const Args& args)
{
    if (args.size() != 2)
        return UsageError("poke takes an address and a value");
    const auto address = ParseInt(args[0], 0, 255);
    if (!address)
        return UsageError("the address must be a number from 0 to 255");
    const auto value = ParseInt(args[1], 0, 255);
    if (!value)
        return UsageError("the value must be a number from 0 to 255");
    TLinkSession session(options);
    std::string error;
    if (!session.Open(error))
        return Fail(error);
    bool ok;
    {
        std::lock_guard guard(session.Connection().LinkLock());
        ok = EcuLink::WriteAtAddress(session.Link(), 0, *address, *value);
    }
    if (!ok)
        return Fail("cannot write address " + std::to_string(*address) + session.LinkErrorSuffix());
    return ExitOk;
}

// Writes the decrypted text as raw bytes to standard output. A short write or a failed flush
// counts as failure, so a full disk or a closed pipe gives exit 1.
int RunDecrypt(const Options&, const Args& args)
{
    if (args.size() != 1)
        return UsageError("decrypt takes one container file");
    const std::string file(args[0]);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return Fail("no such file \"" + file + "\"");
    TTextBlock block;
    if (!ReadEncryptedFile(file, block))
        return Fail("cannot decrypt \"" + file + "\": unreadable or not a configuration file");
    const std::string_view text = block.Text();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the plain text to standard output");
    return ExitOk;
}

// The plain file must exist and be a regular file; the output path is passed to WriteEncryptedFile
// unchecked.
int RunEncrypt(const Options&, const Args& args)
{
    if (args.size() != 2)
        return UsageError("encrypt takes a plain file and a container file");
    const std::string plain(args[0]);
    const std::string out(args[1]);
    std::error_code ec;
    if (!std::filesystem::exists(plain, ec))
        return Fail("no such file \"" + plain + "\"");
    if (!std::filesystem::is_regular_file(plain, ec))
        return Fail("\"" + plain + "\" is not a regular file");
    if (!WriteEncryptedFile(plain, out))
        return Fail("cannot encrypt \"" + plain + "\" into \"" + out + "\"");
    return ExitOk;
}

// Built once on the first call. std::map keeps the commands sorted by name, so help lists them
// alphabetically and lookup needs the exact name.
const std::map<std::string_view, Command>& Commands()
{
    static const std::map<std::string_view, Command> commands = {
        {"decrypt", {"decrypt FILE", "write the plain text of the configuration file FILE to standard output", RunDecrypt}},
        {"encrypt", {"encrypt PLAIN OUT", "encrypt the INI text PLAIN into the configuration file OUT", RunEncrypt}},
        {"link", {"link", "load the link library, connect, show the ECU's identification and port", RunLink}},
        {"peek", {"peek ADDR", "print the ECU byte at ADDR (0-255) in decimal", RunPeek}},
        {"poke", {"poke ADDR VALUE", "write VALUE (0-255) to the ECU byte at ADDR", RunPoke}},
    };
    return commands;
}

void PrintHelp()
{
    std::cout << "Usage: vqp418-cli [--link NAME] COMMAND [ARGS]\n\n"
                 "Configures the lambda-probe interface ECU through its link library and\n"
                 "reads and writes its configuration files.\n\n"
                 "Options:\n"
                 "  --link NAME   the ECU link library (default SerQorDL.dll, found next to the program)\n"
                 "  --help        show this help\n\n"
                 "Commands:\n";
    for (const auto& [name, command] : Commands()) {
        std::string usage = command.usage;
        // Usage is padded to 18 characters so the help texts line up; a longer usage is kept whole
        // and pushes its help to the right.
        usage.resize(std::max<std::size_t>(usage.size(), 18), ' ');
        std::cout << "  " << usage << "  " << command.help << '\n';
    }
}

} // namespace

// Options are read only before the command name: the first argument not starting with "--" is the
// command, and everything after it, "--" arguments included, goes to the command.
int main(int argc, char** argv)
{
    Args args(argv + 1, argv + argc);
    Options options;
    std::size_t i = 0;
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        if (args[i] == "--help") {
            PrintHelp();
            return ExitOk;
        }
        if (args[i] == "--link") {
            if (i + 1 >= args.size())
                return UsageError("--link needs a library name");
            options.linkName = std::string(args[++i]);
        } else if (args[i].starts_with("--link=")) {
            // 7 is the length of "--link=", so "--link=foo.dll" gives "foo.dll"; an empty name
            // after "=" is taken as given.
            options.linkName = std::string(args[i].substr(7));
        } else {
            return UsageError("unknown option " + std::string(args[i]));
        }
    }
    if (i >= args.size())
        return UsageError("no command given");
    const auto found = Commands().find(args[i]);
    if (found == Commands().end())
        return UsageError("unknown command " + std::string(args[i]));
    return found->second.run(options, Args(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()));
}
