// Commands that work on the whole device through the parameter table, with
// its rules and messages, as the configuration program does: read, get, set,
// save, load, live, erase.
#include "device/TSerialDataModule.h"
#include "link/EcuLink.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"
#include "platform/MessageTarget.h"
#include "storage/TCustomIniFile.h"
#include "storage/TMemIniData.h"
#include "tools/cli/Commands.h"
#include "tools/cli/TTerminalUserInterface.h"
#include "i18n/TTranslator.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace Cli {
namespace {

// Interface texts of the connection failure.
constexpr int TextProgramTitle = 1;
constexpr int TextConnectFailed = 16;
constexpr int TextConnectAdvice = 17;

// The erase command byte and what the ECU takes as "erase".
constexpr const char* EraseCommandRow = "CHECKUP";
constexpr int EraseCommand = 8;
constexpr std::uint32_t EraseSettleMs = 1000;

// How often `live` asks for a fresh packet, as the configuration window's live values do.
constexpr int LiveIntervalMs = 100;
// `live` gives up when no packet arrived for this long while the link is up.
constexpr std::uint32_t LiveSilenceMs = 3000;

// Numbers for scripts: 15 significant digits, as configuration files hold
// them, with '.' whatever the locale.
std::string FormatNumber(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// `text` followed by blanks up to `width` characters (not bytes: units such as "°C").
std::string Padded(const std::string& text, std::size_t width)
{
    const auto characters = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return text + std::string(width > characters ? width - characters : 1, ' ');
}

// "." or "," as the decimal separator, finite numbers only.
std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0;
    if (!ParseIniFloat(std::string(text), value))
        return std::nullopt;
    return value;
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// The parameter table with the terminal as its user interface, in the
// language asked for, connected on demand and closed with the session.
class TDeviceSession {
public:
    explicit TDeviceSession(const Options& options) : options_(options) {}

    // ExitOk, or the status of a failure already reported.
    int Open()
    {
        std::string error;
        module_ = TSerialDataModule::Create(options_.linkName.value_or(""), error);
        if (!module_)
            return Fail("cannot build the parameter table: " + error);
        module_->LoadStoredLanguage();
        // The configuration program keeps failed reads of single parameters
        // quiet; a script must not take a value the ECU never gave for real.
        for (TQorNumber* number : Parameters())
            number->OnError = [this](TComponent* sender, int errorCode, bool writing) {
                if (!writing)
                    failedReads_.push_back(sender->Name() + " (link error " + std::to_string(errorCode) + ")");
            };
        if (options_.language) {
            TTranslator& translator = module_->Translator();
            if (*options_.language >= translator.LanguageCount())
                return UsageError("--lang takes a language from 0 to "
                                  + std::to_string(translator.LanguageCount() - 1));
            translator.SetLanguage(*options_.language);
        }
        return ExitOk;
    }

    // Connects and reads the whole configuration; the connection-failure
    // message, or the parameters that could not be read, otherwise.
    int Connect()
    {
        if (module_->ConnectEcu(TSerialDataModule::UsbPort, 0)) {
            if (failedReads_.empty())
                return ExitOk;
            std::string names;
            for (const std::string& name : failedReads_)
                names += "\n  " + name;
            return Fail("cannot read from the ECU:" + names);
        }
        TSerialDataModule& m = *module_;
        UserInterface().ShowMessage(m.Text(TextConnectFailed) + "\n" + m.Text(TextConnectAdvice)
                                        + "\n(ERR.CODE: C01)",
                                    m.Text(TextProgramTitle), TMessageIcon::Error);
        const std::string& reason = m.QorConnection().LoadError();
        if (!reason.empty())
            std::cerr << "vqp418-cli: " << m.QorConnection().DllName() << ": " << reason << '\n';
        return ExitFailed;
    }

    int OpenAndConnect()
    {
        const int status = Open();
        return status == ExitOk ? Connect() : status;
    }

    TSerialDataModule& Module() { return *module_; }

    // The device parameters (not the live values), in table order.
    std::vector<TQorNumber*> Parameters() const
    {
        std::vector<TQorNumber*> numbers;
        for (int i = 0; i < module_->ComponentCount(); ++i)
            if (auto* number = dynamic_cast<TQorNumber*>(module_->Components(i)))
                numbers.push_back(number);
        return numbers;
    }

    // A device parameter by name, or a usage error naming what is wrong.
    TQorNumber* Parameter(std::string_view name, int& status) const
    {
        if (TQorNumber* number = module_->Number(name))
            return number;
        status = module_->LiveValue(name)
            ? UsageError(std::string(name) + " is a live value; watch it with 'live'")
            : UsageError("no device parameter is called " + std::string(name));
        return nullptr;
    }

private:
    const Options& options_;
    TTerminalUserInterfaceScope ui_;
    // Declared before the table, whose rows report into it until they go.
    std::vector<std::string> failedReads_;
    std::unique_ptr<TSerialDataModule> module_;
};

void PrintValues(const std::vector<TQorNumber*>& numbers)
{
    for (TQorNumber* number : numbers)
        std::cout << number->Name() << '=' << FormatNumber(number->GetDouble()) << '\n';
}

void PrintTable(const std::vector<TQorNumber*>& numbers)
{
    std::cout << Padded("NAME", 28) << Padded("VALUE", 16) << "RAW\n";
    for (TQorNumber* number : numbers) {
        std::string value = FormatNumber(number->GetDouble());
        if (!number->MeasureUnit().empty())
            value += " " + number->MeasureUnit();
        std::cout << Padded(number->Name(), 28) << Padded(value, 16) << number->Value() << '\n';
    }
}

void PrintIni(const std::vector<TQorNumber*>& numbers)
{
    TTextBlock block;
    TMemIniData ini(block);
    for (TQorNumber* number : numbers)
        number->WriteToFile(&ini);
    ini.UpdateFile();
    std::cout << block.Text();
}

void PrintJson(const std::vector<TQorNumber*>& numbers)
{
    std::cout << "[\n";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        TQorNumber* n = numbers[i];
        std::cout << "  {\"name\": " << JsonString(n->Name()) << ", \"section\": " << JsonString(n->FileSection())
                  << ", \"key\": " << JsonString(n->FileKeyName()) << ", \"value\": " << FormatNumber(n->GetDouble())
                  << ", \"unit\": " << JsonString(n->MeasureUnit()) << ", \"raw\": " << n->Value() << '}'
                  << (i + 1 < numbers.size() ? ",\n" : "\n");
    }
    std::cout << "]\n";
}

// Told of every packet the refresher brings, after the live values took theirs.
class TPacketObserver final : public TComponent, public IMessageTarget {
public:
    explicit TPacketObserver(std::function<void()> onPacket) : TComponent(nullptr), onPacket_(std::move(onPacket)) {}
    LRESULT Perform(unsigned msg, WPARAM, LPARAM) override
    {
        if (msg == WM_DATAAVAILABLE)
            onPacket_();
        return 0;
    }

private:
    std::function<void()> onPacket_;
};

// save and load: connect, stop the refresher as the main window's file
// commands do, then the routine, which reports its own failures.
int RunFileCommand(const Options& options, const Args& args, const std::string& verb,
                   bool (TSerialDataModule::*routine)(const std::filesystem::path&))
{
    if (args.size() != 1)
        return UsageError(verb + " takes one file name");
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();
    if (!module.SuspendRefresher())
        return ExitFailed;
    return (module.*routine)(std::string(args[0])) ? ExitOk : ExitFailed;
}

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int)
{
    interrupted = 1;
}

} // namespace

int RunRead(const Options& options, const Args& args)
{
    std::string format = "table";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size())
            format = std::string(args[++i]);
        else if (args[i].starts_with("--format="))
            format = std::string(args[i].substr(9));
        else
            return UsageError("read takes only --format table|ini|json");
    }
    if (format != "table" && format != "ini" && format != "json")
        return UsageError("--format is table, ini or json");
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    const auto numbers = session.Parameters();
    if (format == "table")
        PrintTable(numbers);
    else if (format == "ini")
        PrintIni(numbers);
    else
        PrintJson(numbers);
    return ExitOk;
}

int RunGet(const Options& options, const Args& args)
{
    if (args.empty())
        return UsageError("get takes one or more parameter names");
    TDeviceSession session(options);
    if (const int status = session.Open(); status != ExitOk)
        return status;
    std::vector<TQorNumber*> numbers;
    for (std::string_view name : args) {
        int status = ExitOk;
        TQorNumber* number = session.Parameter(name, status);
        if (!number)
            return status;
        numbers.push_back(number);
    }
    if (const int status = session.Connect(); status != ExitOk)
        return status;
    PrintValues(numbers);
    return ExitOk;
}

int RunSet(const Options& options, const Args& args)
{
    if (args.empty())
        return UsageError("set takes one or more NAME=VALUE");
    TDeviceSession session(options);
    if (const int status = session.Open(); status != ExitOk)
        return status;
    std::vector<std::pair<TQorNumber*, double>> changes;
    for (std::string_view arg : args) {
        const std::size_t equals = arg.find('=');
        if (equals == std::string_view::npos)
            return UsageError("set takes NAME=VALUE, not " + std::string(arg));
        int status = ExitOk;
        TQorNumber* number = session.Parameter(arg.substr(0, equals), status);
        if (!number)
            return status;
        const auto value = ParseNumber(arg.substr(equals + 1));
        if (!value)
            return UsageError("the value of " + number->Name() + " must be a number");
        changes.emplace_back(number, *value);
    }
    if (const int status = session.Connect(); status != ExitOk)
        return status;
    int result = ExitOk;
    std::vector<TQorNumber*> numbers;
    for (auto [number, value] : changes) {
        // Written as a control commits it: limits, the masked merge, the rules.
        if (!number->SetData(value))
            result = Fail("cannot set " + number->Name() + " to " + FormatNumber(value)
                          + (number->ReadOnly() ? ": it is read-only" : ""));
        numbers.push_back(number);
    }
    PrintValues(numbers);
    return result;
}

int RunSave(const Options& options, const Args& args)
{
    return RunFileCommand(options, args, "save", &TSerialDataModule::SaveConfiguration);
}

int RunLoad(const Options& options, const Args& args)
{
    return RunFileCommand(options, args, "load", &TSerialDataModule::LoadConfiguration);
}

int RunLive(const Options& options, const Args& args)
{
    long count = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view value;
        if (args[i] == "--count" && i + 1 < args.size())
            value = args[++i];
        else if (args[i].starts_with("--count="))
            value = args[i].substr(8);
        else
            return UsageError("live takes only --count N");
        const auto n = ParseInt(value, 1, 1'000'000'000);
        if (!n)
            return UsageError("--count takes a number of packets from 1");
        count = *n;
    }
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();

    // Columns in packet order.
    std::vector<TQorPacketData*> values;
    for (int i = 0; i < module.ComponentCount(); ++i)
        if (auto* live = dynamic_cast<TQorPacketData*>(module.Components(i)))
            values.push_back(live);
    std::stable_sort(values.begin(), values.end(),
                     [](TQorPacketData* a, TQorPacketData* b) { return a->Offset() < b->Offset(); });
    std::cout << "time_ms";
    for (TQorPacketData* v : values)
        std::cout << ',' << v->Name();
    std::cout << std::endl;

    long printed = 0;
    const std::uint32_t start = GetTickCount();
    std::uint32_t lastPacket = start;
    TPacketObserver observer([&] {
        lastPacket = GetTickCount();
        std::cout << static_cast<std::uint32_t>(GetTickCount() - start);
        for (TQorPacketData* v : values)
            std::cout << ',' << FormatNumber(v->GetDouble());
        std::cout << std::endl;
        ++printed;
    });
    TDataRefresher& refresher = module.DataRefresher();
    refresher.AddRefresh(&observer, LiveIntervalMs, ECU_CODE_PACKET, -1);

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    refresher.SetEnabled(true);
    TEcuLink* link = module.QorConnection().Link();
    auto silent = [&] { return static_cast<std::uint32_t>(GetTickCount() - lastPacket) > LiveSilenceMs; };
    auto finished = [&] {
        return interrupted || (count > 0 && printed >= count) || !EcuLink::IsConnected(link) || silent();
    };
    // Woken by every pass; the timeout only bounds how late an interrupt is seen.
    while (!MainThreadQueue().RunUntil(finished, 200)) {
    }
    refresher.RemoveRefresh(&observer, ECU_CODE_PACKET, -1);
    module.SuspendRefresher();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (interrupted || (count > 0 && printed >= count))
        return ExitOk;
    if (!EcuLink::IsConnected(link))
        return Fail("the link went down after " + std::to_string(printed) + " packets");
    std::lock_guard guard(module.QorConnection().LinkLock());
    return Fail("no live data from the ECU for " + std::to_string(LiveSilenceMs / 1000) + " s (link error "
                + std::to_string(EcuLink::GetErrorCode(link)) + ")");
}

int RunErase(const Options& options, const Args& args)
{
    if (args.size() != 1 || args[0] != "--yes")
        return UsageError("erase restores the ECU's factory configuration; confirm with 'erase --yes'");
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();
    if (!module.SuspendRefresher())
        return ExitFailed;
    TQorNumber* command = module.Number(EraseCommandRow);
    if (!command || !command->SetInt(EraseCommand))
        return Fail("cannot send the erase command to the ECU");
    Sleep(EraseSettleMs);
    module.ReadAllFromEcu();
    std::cout << "EEPROM erased; the ECU holds its factory configuration\n";
    return ExitOk;
}

} // namespace Cli
