// diff: the parameters whose values differ between two configuration files,
// or between a file and the connected ECU. Exit status as diff(1) has it.
#include "device/ConfigurationChanges.h"
#include "device/TSerialDataModule.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"
#include "storage/TCustomIniFile.h"
#include "tools/cli/Commands.h"
#include "tools/cli/ParameterText.h"
#include "tools/cli/TDeviceSession.h"

#include <iostream>
#include <vector>

namespace Cli {
namespace {

constexpr int ExitSame = 0;
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;

// A value as the table shows it: the number with its list item, "n/a" for
// a code that has no value, a text that is no number as it stands.
std::string ValueText(const TSerialDataModule& table, const TQorNumber* row, const TChangeValue& value)
{
    if (value.number)
        return row ? ValueWithItem(table, *row, *value.number) : ReadingText(*value.number);
    return value.Missing() ? "missing" : value.text;
}

// The value a load leaves, after the file's own when that differs: "3000 (ECU: 2900)".
std::string LoadedText(const TSerialDataModule& table, const TQorNumber* row, const TConfigurationChange& change)
{
    const std::string loaded = ValueText(table, row, change.loaded);
    return change.file.Missing() ? loaded : ValueText(table, row, change.file) + " (ECU: " + loaded + ")";
}

// A number as JSON, null for a missing key or a code that has no value, a
// string for any other text.
std::string JsonValue(const TChangeValue& value)
{
    if (value.number)
        return IsConversionSentinelValue(*value.number) ? "null" : NumberText(*value.number);
    return value.Missing() ? "null" : JsonString(value.text);
}

void PrintTable(TSerialDataModule& table, const std::vector<TConfigurationChange>& changes, const std::string& first,
                const std::string& second, bool againstEcu)
{
    std::cout << "FIRST:  " << first << "\nSECOND: " << second << '\n';
    if (changes.empty()) {
        std::cout << "No differences\n";
        return;
    }
    std::cout << Padded("NAME", 28) << Padded("KEY", 28) << Padded("FIRST", 24) << Padded("SECOND", 24) << "UNIT\n";
    for (const TConfigurationChange& change : changes) {
        const TQorNumber* row = table.Number(change.name);
        // Against the ECU the file comes first, as a load would leave it.
        const std::string firstText =
            againstEcu ? LoadedText(table, row, change) : ValueText(table, row, change.current);
        const std::string secondText = ValueText(table, row, againstEcu ? change.current : change.loaded);
        std::cout << Padded(change.name, 28) << Padded(change.key, 28) << Padded(firstText, 24)
                  << Padded(secondText, 24) << change.unit << '\n';
    }
}

void PrintJson(const std::vector<TConfigurationChange>& changes, bool againstEcu)
{
    std::cout << "[\n";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TConfigurationChange& c = changes[i];
        std::cout << "  {\"name\": " << JsonString(c.name) << ", \"section\": " << JsonString(c.section)
                  << ", \"key\": " << JsonString(c.key);
        if (againstEcu) {
            // The file's own value; what a load leaves in the ECU beside it when that differs.
            std::cout << ", \"first\": " << JsonValue(c.file.Missing() ? c.loaded : c.file);
            if (!c.file.Missing())
                std::cout << ", \"first_in_ecu\": " << JsonValue(c.loaded);
            std::cout << ", \"second\": " << JsonValue(c.current);
        } else {
            std::cout << ", \"first\": " << JsonValue(c.current) << ", \"second\": " << JsonValue(c.loaded);
        }
        std::cout << ", \"unit\": " << JsonString(c.unit) << '}' << (i + 1 < changes.size() ? ",\n" : "\n");
    }
    std::cout << "]\n";
}

int Trouble(const std::string& message)
{
    Fail(message);
    return ExitTrouble;
}

} // namespace

int RunDiff(const Options& options, const Args& args)
{
    std::string format = "table";
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size())
            format = std::string(args[++i]);
        else if (args[i].starts_with("--format="))
            format = std::string(args[i].substr(9));
        else if (args[i].starts_with("--"))
            return UsageError("diff takes only --format table|json");
        else
            files.emplace_back(args[i]);
    }
    if (files.empty() || files.size() > 2)
        return UsageError("diff takes one or two configuration files");
    if (format != "table" && format != "json")
        return UsageError("--format is table or json");
    for (const std::string& file : files)
        if (file.empty())
            return Trouble("cannot compare: the file name is empty");

    TDeviceSession session(options);
    if (session.Open() != ExitOk)
        return ExitTrouble;
    TSerialDataModule& module = session.Module();
    std::vector<TConfigurationChange> changes;
    std::string why;
    std::string second;
    if (files.size() == 2) {
        if (!ConfigurationDifferences(module, files[0], files[1], changes, why))
            return Trouble("cannot compare: " + why);
        second = files[1];
    } else {
        // The file is checked before the connect, so that a mistyped name fails at once.
        if (!CheckConfigurationFile(module, files[0], why))
            return Trouble("cannot compare: " + why);
        if (session.Connect() != ExitOk || session.RequireEveryRead() != ExitOk)
            return ExitTrouble;
        if (!ConfigurationChanges(module, files[0], changes, why))
            return Trouble("cannot compare: " + why);
        second = "the connected ECU";
    }
    const bool againstEcu = files.size() == 1;
    if (format == "table")
        PrintTable(module, changes, files[0], second, againstEcu);
    else
        PrintJson(changes, againstEcu);
    return changes.empty() ? ExitSame : ExitDifferent;
}

} // namespace Cli
