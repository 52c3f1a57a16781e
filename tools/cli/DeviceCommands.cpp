// Commands that work on the whole device through the parameter table, with
// its rules and messages, as the configuration program does: read, get, set,
// save, load, live, erase, poke; and show and parameters, which use the
// table's names and units but no ECU.
#include "device/ContentCheck.h"
#include "device/DeviceVocabulary.h"
#include "device/LiveValuesCsv.h"
#include "device/TSerialDataModule.h"
#include "link/EcuLink.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"
#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"
#include "storage/EncryptedFile.h"
#include "storage/TCustomIniFile.h"
#include "storage/TMemIniData.h"
#include "tools/cli/Commands.h"
#include "tools/cli/FileChecks.h"
#include "tools/cli/ParameterText.h"
#include "tools/cli/TDeviceSession.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Cli {
namespace {

// `live` gives up when no packet arrived for this long while the link is up.
constexpr std::uint32_t LiveSilenceMs = 3000;

// The reprogramming command's byte, which the link reaches by its serial code.
constexpr int ReprogrammingAddress = 160;

// set, load, erase and poke take this option out of their arguments, and every restore point
// refusal names it.
constexpr std::string_view WithoutRestorePoint = "--without-restore-point";

// Takes `option` out of `args`; whether it was there.
bool TakeOption(Args& args, std::string_view option)
{
    // Only the first occurrence is removed. A repeated option stays in the arguments and then
    // fails the command's own checks: in "set --without-restore-point --without-restore-point A=1"
    // the second copy has no '=' and gives a usage error.
    const auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end())
        return false;
    args.erase(found);
    return true;
}

// A command that writes the ECU goes on without its restore point only when
// told to; otherwise the command names the reason as it fails.
void AllowWithoutRestorePoint(TSerialDataModule& module, bool allowed)
{
    // The callback holds the module by reference, so it must not be called after the module is
    // gone. It ignores the reason and text it is given and reads the failure from the module. It
    // warns on standard error only when it lets the write go on.
    module.SetGoOnWithoutRestorePoint([&module, allowed](TRestoreReason, const std::string&) {
        if (allowed)
            std::cerr << "vqp418-cli: warning: going on without a restore point: " << module.RestorePointFailure()
                      << '\n';
        return allowed;
    });
}

std::string RestorePointRefusal(const TSerialDataModule& module)
{
    // The message that set, erase and poke put after their own "cannot ...: " when the restore
    // point failed and the option was not given.
    return "its restore point could not be kept (" + module.RestorePointFailure() + "); nothing was written. "
           + std::string(WithoutRestorePoint) + " goes on without one";
}

// "." or "," as the decimal separator, finite numbers only.
std::optional<double> ParseNumber(std::string_view text)
{
    // When ParseIniFloat rejects the text, the value is dropped and the caller gets no number.
    double value = 0;
    if (!ParseIniFloat(std::string(text), value))
        return std::nullopt;
    return value;
}

void PrintValues(const std::vector<TQorNumber*>& numbers)
{
    // One NAME=VALUE line for each number, with the converted value as ReadingText writes it.
    for (TQorNumber* number : numbers)
        std::cout << number->Name() << '=' << ReadingText(number->GetDouble()) << '\n';
}

// The raw value held, or "n/a" when the ECU did not give it.
std::string RawText(const TQorNumber& number)
{
    // The raw value is printed as std::to_string writes it.
    return number.ValueKnown() ? std::to_string(number.Value()) : "n/a";
}

void PrintTable(const TSerialDataModule& table, const std::vector<TQorNumber*>& numbers)
{
    std::cout << Padded("NAME", 28) << Padded("VALUE", 24) << "RAW\n";
    for (TQorNumber* number : numbers) {
        const double user = number->GetDouble();
        std::string value = ValueWithItem(table, *number, user);
        // The unit follows only a real reading, so a value that the conversion marks as having
        // none is not followed by a unit.
        if (!number->MeasureUnit().empty() && !IsConversionSentinelValue(user))
            value += " " + number->MeasureUnit();
        std::cout << Padded(number->Name(), 28) << Padded(value, 24) << RawText(*number) << '\n';
    }
}

// The text a configuration file holds, with this platform's line ends.
void PrintIni(const std::vector<TQorNumber*>& numbers)
{
    // Each number writes its own section and key into the in-memory file, and the file's lines are
    // then printed in order.
    TTextBlock block;
    TMemIniData ini(block);
    for (TQorNumber* number : numbers)
        number->WriteToFile(&ini);
    for (const std::string& line : ini.GetStrings())
        std::cout << line << '\n';
}

void PrintJson(const std::vector<TQorNumber*>& numbers)
{
    std::cout << "[\n";
    // A comma follows every object but the last, so the list stays valid JSON. The value is null
    // for the conversion sentinel, and raw is null rather than "n/a" when it is unknown.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        TQorNumber* n = numbers[i];
        const double user = n->GetDouble();
        std::cout << "  {\"name\": " << JsonString(n->Name()) << ", \"section\": " << JsonString(n->FileSection())
                  << ", \"key\": " << JsonString(n->FileKeyName())
                  << ", \"value\": " << (IsConversionSentinelValue(user) ? "null" : NumberText(user))
                  << ", \"unit\": " << JsonString(n->MeasureUnit()) << ", \"raw\": " << (n->ValueKnown() ? RawText(*n) : "null") << '}'
                  << (i + 1 < numbers.size() ? ",\n" : "\n");
    }
    std::cout << "]\n";
}

// save and load: the file checked first, then connect, stop the refresher
// as the main window's file commands do, then the routine, which reports
// its own failures.
int RunFileCommand(const Options& options, Args args, const std::string& verb,
                   std::string (*fileProblem)(const std::string&),
                   bool (TSerialDataModule::*routine)(const std::filesystem::path&))
{
    // Only load takes the option. For save it stays in the arguments and trips the one-file check:
    // "save --without-restore-point a.ini" leaves two arguments and gives a usage error.
    const bool withoutRestorePoint = verb == "load" && TakeOption(args, WithoutRestorePoint);
    if (args.size() != 1)
        return UsageError(verb + " takes one file name");
    const std::string file(args[0]);
    // The file is checked before the session opens, so a bad name fails without touching the ECU.
    if (const std::string problem = fileProblem(file); !problem.empty())
        return Fail("cannot " + verb + ": " + problem);
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    // A status other than ExitOk from the read check ends the command before the refresher is
    // suspended or anything is written.
    if (const int status = session.RequireEveryRead(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();
    // The callback is set before the routine runs, because the routine's restore point asks it
    // whether to go on.
    AllowWithoutRestorePoint(module, withoutRestorePoint);
    // A refresher that cannot be suspended gives ExitFailed with no message printed here.
    if (!module.SuspendRefresher())
        return ExitFailed;
    // Calls SaveConfiguration or LoadConfiguration through the member pointer, with the file name
    // converted to a path.
    const bool done = (module.*routine)(file);
    // The hint is printed only after a failed load whose restore point failed and which was not
    // given the option.
    if (!done && verb == "load" && !withoutRestorePoint && !module.RestorePointFailure().empty())
        std::cerr << "vqp418-cli: " << WithoutRestorePoint << " loads without one\n";
    // A routine that succeeds still gives ExitFailed when the session recorded a failed write.
    return done && !session.AnyWriteFailed() ? ExitOk : ExitFailed;
}

// The signal handler writes this flag and live's finish check reads it. A volatile sig_atomic_t is
// the kind of object a handler may write.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int)
{
    interrupted = 1;
}

} // namespace

int RunRead(const Options& options, const Args& args)
{
    // Both "--format json" and "--format=json" are accepted, and the last one given wins. A bare
    // "--format" at the end matches neither form and gives a usage error. substr(9) skips
    // "--format=".
    std::string format = "table";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size())
            format = std::string(args[++i]);
        else if (args[i].starts_with("--format="))
            format = std::string(args[i].substr(9));
        else
            return UsageError("read takes only --format table|ini|json");
    }
    // The name is checked after the loop, so "--format=xml" is also a usage error.
    if (format != "table" && format != "ini" && format != "json")
        return UsageError("--format is table, ini or json");
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    // Every value the ECU gave is printed; the ones it did not are named after.
    const auto numbers = session.Parameters();
    if (format == "table")
        PrintTable(session.Module(), numbers);
    else if (format == "ini")
        PrintIni(numbers);
    else
        PrintJson(numbers);
    // The values are printed first and the read check's status becomes the exit status, so a
    // missing read still fails the command.
    return session.RequireEveryRead();
}

int RunGet(const Options& options, const Args& args)
{
    if (args.empty())
        return UsageError("get takes one or more parameter names");
    TDeviceSession session(options);
    // Open without connecting, so every name is checked before the ECU is reached.
    if (const int status = session.Open(); status != ExitOk)
        return status;
    std::vector<TQorNumber*> numbers;
    for (std::string_view name : args) {
        int status = ExitOk;
        TQorNumber* number = session.Parameter(name, status);
        if (!number)
            return status;
        // A repeated name is printed once: "get A A" gives one line.
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    if (const int status = session.Connect(); status != ExitOk)
        return status;
    // A parameter the ECU would not give is reported, not printed with an
    // old value; the others are printed all the same.
    std::vector<TQorNumber*> read;
    std::string failed;
    for (TQorNumber* number : numbers) {
        // ReadFailed is asked again after GetDouble, so a parameter whose read failure shows only
        // then is reported rather than printed.
        if (!session.ReadFailed(*number))
            number->GetDouble();
        if (session.ReadFailed(*number))
            failed += "\n  " + session.ReadFailure(*number);
        else
            read.push_back(number);
    }
    PrintValues(read);
    // The values that were read are printed before the failures are reported.
    return failed.empty() ? ExitOk : Fail("cannot read from the ECU:" + failed);
}

int RunSet(const Options& options, const Args& arguments)
{
    // Copied so that the option can be taken out.
    Args args = arguments;
    const bool withoutRestorePoint = TakeOption(args, WithoutRestorePoint);
    if (args.empty())
        return UsageError("set takes one or more NAME=VALUE");
    TDeviceSession session(options);
    if (const int status = session.Open(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();
    std::vector<std::pair<TQorNumber*, double>> changes;
    for (std::string_view arg : args) {
        // The argument is split at its first '=', so in "A=1=2" the value is "1=2", which is no
        // number.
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
        // Every pair is checked against the rules before the connect. One refused pair therefore
        // ends the command with nothing written.
        if (const std::string refusal = module.RefusalOf(*number, *value); !refusal.empty())
            return UsageError(refusal
                              + (IsCommandRow(number->Name())
                                     ? "; to restore the factory configuration use 'vqp418-cli erase --yes'"
                                     : ""));
        changes.emplace_back(number, *value);
    }
    if (const int status = session.Connect(); status != ExitOk)
        return status;
    // The rules convert what they keep by values read at the connect.
    if (const int status = session.RequireEveryRead(); status != ExitOk)
        return status;
    // The connect's restore point holds what the ECU had before these writes.
    if (!module.RestorePointFailure().empty() && !withoutRestorePoint)
        return Fail("cannot set: " + RestorePointRefusal(module));
    int result = ExitOk;
    std::vector<TQorNumber*> numbers;
    for (auto [number, value] : changes) {
        // The note only tells of the clamp; the value handed to SetData is the one given.
        if (const std::string note = ClampNote(*number, value); !note.empty())
            std::cerr << "vqp418-cli: note: " << note << '\n';
        // Written as a control commits it: limits, the masked merge, the
        // rules, which report their own failed writes.
        if (!number->SetData(value))
            result = Fail("cannot set " + number->Name() + " to " + NumberText(value)
                          + (number->ReadOnly() ? ": it is read-only" : module.LinkFailureText()));
        // A number whose write failed is still printed, with whatever value it now holds.
        numbers.push_back(number);
    }
    if (session.AnyWriteFailed())
        result = ExitFailed;
    PrintValues(numbers);
    return result;
}

int RunSave(const Options& options, const Args& args)
{
    // save needs an existing folder and a file the writer may replace.
    return RunFileCommand(options, args, "save", &TargetFileProblem, &TSerialDataModule::SaveConfiguration);
}

int RunLoad(const Options& options, const Args& args)
{
    // load needs a configuration file that can be read.
    return RunFileCommand(options, args, "load", &SourceFileProblem, &TSerialDataModule::LoadConfiguration);
}

int RunShow(const Options& options, const Args& args)
{
    if (args.size() != 1)
        return UsageError("show takes one file name");
    const std::string file(args[0]);
    TTextBlock block;
    std::string why;
    // The empty name is tested first, so ReadConfigurationFile never gets one.
    if (file.empty() || !ReadConfigurationFile(file, block, why))
        return Fail("cannot show: " + (file.empty() ? "the file name is empty" : why));
    TMemIniData ini(block);
    TDeviceSession session(options);
    // Only the parameter table is needed; show never connects.
    if (const int status = session.Open(); status != ExitOk)
        return status;
    std::cout << Padded("NAME", 28) << Padded("KEY", 28) << Padded("VALUE", 24) << "UNIT\n";
    for (TQorNumber* number : session.Parameters()) {
        const std::string& section = number->FileSection();
        const std::string& key = number->FileKeyName();
        std::string value;
        if (!ini.ValueExists(section, key)) {
            value = "missing";
        } else {
            // Two reads with different defaults tell a number from other text.
            const double v = ini.ReadFloat(section, key, 0.0);
            // Text that is a number reads the same with both defaults, for example 2.5 and 2.5.
            // Other text falls back to each default, 0 and then 1, so the two reads differ.
            value = v == ini.ReadFloat(section, key, 1.0) ? ValueWithItem(session.Module(), *number, v)
                                                          : "not a number: " + ini.ReadString(section, key, "");
        }
        std::cout << Padded(number->Name(), 28) << Padded(key, 28) << Padded(value, 24) << number->MeasureUnit()
                  << '\n';
    }
    return ExitOk;
}

int RunParameters(const Options& options, const Args& args)
{
    if (!args.empty())
        return UsageError("parameters takes no arguments");
    TDeviceSession session(options);
    if (const int status = session.Open(); status != ExitOk)
        return status;
    for (const TQorNumber* number : session.Parameters())
        std::cout << number->Name() << '\n';
    return ExitOk;
}

int RunLive(const Options& options, const Args& args)
{
    // A count of 0 means no limit; only --count sets it, to a value from 1.
    long count = 0;
    bool units = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--units") {
            units = true;
            continue;
        }
        std::string_view value;
        if (args[i] == "--count" && i + 1 < args.size())
            value = args[++i];
        else if (args[i].starts_with("--count="))
            value = args[i].substr(8);
        else
            return UsageError("live takes only --count N and --units");
        const auto n = ParseInt(value, 1, 1'000'000'000);
        if (!n)
            return UsageError("--count takes a number of packets from 1");
        count = *n;
    }
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();

    const TLiveValuesCsv csv(module);
    // std::endl flushes every line, so a pipe reading the output sees each row as it comes.
    std::cout << csv.Header(units) << std::endl;

    long printed = 0;
    // The tick differences are taken in unsigned 32-bit arithmetic, so they stay right when the
    // counter wraps.
    const std::uint32_t start = GetTickCount();
    std::uint32_t lastPacket = start;
    TDataRefresher& refresher = module.DataRefresher();
    // Each packet the live values take, as the program's windows see it.
    refresher.SetOnDelivered([&](int dataCode, int) {
        // Only packets count. Other deliveries neither print a row nor reset the silence timer.
        if (static_cast<unsigned>(dataCode) != ECU_CODE_PACKET)
            return;
        lastPacket = GetTickCount();
        std::cout << csv.Row(static_cast<std::uint32_t>(lastPacket - start)) << std::endl;
        ++printed;
    });

    // The handlers are in place before the refresher starts, so an interrupt from then on ends the
    // loop.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    refresher.SetEnabled(true);
    TEcuLink* link = module.QorConnection().Link();
    // Until the first packet arrives, silence is counted from the start.
    auto silent = [&] { return static_cast<std::uint32_t>(GetTickCount() - lastPacket) > LiveSilenceMs; };
    auto finished = [&] {
        return interrupted || (count > 0 && printed >= count) || !EcuLink::IsConnected(link) || silent();
    };
    // Woken by every pass; the timeout only bounds how late an interrupt is seen.
    while (!MainThreadQueue().RunUntil(finished, 200)) {
    }
    // The callback is cleared after the refresher is suspended, and only then are the default
    // handlers restored.
    module.SuspendRefresher();
    refresher.SetOnDelivered(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // An interrupt and reaching the count both end with success.
    if (interrupted || (count > 0 && printed >= count))
        return ExitOk;
    if (!EcuLink::IsConnected(link))
        return Fail("the link went down after " + std::to_string(printed) + " packets");
    // The link lock is held while the link's error code is read.
    std::lock_guard guard(module.QorConnection().LinkLock());
    // LiveSilenceMs / 1000 gives the "3 s" of the message.
    return Fail("no live data from the ECU for " + std::to_string(LiveSilenceMs / 1000) + " s (link error "
                + std::to_string(EcuLink::GetErrorCode(link)) + ")");
}

int RunErase(const Options& options, const Args& arguments)
{
    Args args = arguments;
    const bool withoutRestorePoint = TakeOption(args, WithoutRestorePoint);
    // Apart from the restore point option, the only accepted argument is exactly "--yes".
    if (args.size() != 1 || args[0] != "--yes")
        return UsageError("erase restores the ECU's factory configuration; confirm with 'erase --yes'");
    TDeviceSession session(options);
    if (const int status = session.OpenAndConnect(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();
    AllowWithoutRestorePoint(module, withoutRestorePoint);
    if (!module.EraseEeprom()) {
        // A refused restore point is told apart from the erase's own failure text.
        if (module.EraseResult() == TSerialDataModule::TErase::NoRestorePoint)
            return Fail("cannot erase the EEPROM: " + RestorePointRefusal(module));
        return Fail(module.EraseFailureText());
    }
    std::cout << "EEPROM erased; the ECU holds its factory configuration\n";
    return ExitOk;
}

int RunPoke(const Options& options, const Args& arguments)
{
    Args args = arguments;
    const bool withoutRestorePoint = TakeOption(args, WithoutRestorePoint);
    // Both options may appear anywhere among the arguments. What is left must be exactly the
    // address and the value.
    const bool confirmed = TakeOption(args, "--yes");
    if (args.size() != 2)
        return UsageError("poke takes an address and a value");
    const auto address = ParseInt(args[0], 0, 255);
    if (!address)
        return UsageError("the address must be a number from 0 to 255");
    const auto value = ParseInt(args[1], 0, 255);
    if (!value)
        return UsageError("the value must be a number from 0 to 255");
    TDeviceSession session(options);
    if (const int status = session.Open(); status != ExitOk)
        return status;
    TSerialDataModule& module = session.Module();
    const TQorNumber* erase = module.Number(EraseCommandRow);
    // When the table has no erase row, erase is null and only address 160 counts as a command.
    // "poke 160 1" without --yes is refused, and the message gives the command line with --yes.
    const bool commandByte = *address == ReprogrammingAddress || (erase && *address == erase->Address());
    if (commandByte && !confirmed)
        return UsageError("address " + std::to_string(*address) + " is a command to the ECU ("
                          + (*address == ReprogrammingAddress ? "RIPROGRAMMAZIONE" : EraseCommandRow)
                          + "), not a setting; confirm with 'poke --yes " + std::to_string(*address) + ' '
                          + std::to_string(*value) + "'");
    // The confirmation check comes before the connect, so a refused command never reaches the ECU.
    if (const int status = session.Connect(); status != ExitOk)
        return status;
    AllowWithoutRestorePoint(module, withoutRestorePoint);
    if (!module.SuspendRefresher())
        return ExitFailed;
    // What the ECU holds stays within reach before the byte changes it, as before a load.
    if (!module.KeepRestorePointOfEcu(TRestoreReason::Load)) {
        if (!module.RestorePointFailure().empty())
            return Fail("cannot poke: " + RestorePointRefusal(module));
        return Fail("cannot poke: the ECU could not be read" + module.LinkFailureText());
    }
    TQorConnection& connection = module.QorConnection();
    bool ok;
    {
        // The lock is held only for the single write.
        std::lock_guard guard(connection.LinkLock());
        ok = EcuLink::WriteAtAddress(connection.Link(), 0, *address, *value);
    }
    if (!ok)
        return Fail("cannot write address " + std::to_string(*address) + module.LinkFailureText());
    return ExitOk;
}

} // namespace Cli
