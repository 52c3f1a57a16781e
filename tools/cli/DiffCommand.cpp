// diff: the parameters whose values differ between two configuration files,
// or between a file and the connected ECU. Exit status as diff(1) has it.
#include "device/ConfigurationChanges.h"
#include "device/TSerialDataModule.h"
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

// A number as JSON, null for a missing key, a string for any other text.
std::string JsonValue(const std::string& text)
{
    double value = 0;
    if (text.empty())
        return "null";
    return ParseIniFloat(text, value) ? NumberText(value) : JsonString(text);
}

void PrintTable(const std::vector<TConfigurationChange>& changes, const std::string& first, const std::string& second)
{
    std::cout << "FIRST:  " << first << "\nSECOND: " << second << '\n';
    if (changes.empty()) {
        std::cout << "No differences\n";
        return;
    }
    std::cout << Padded("NAME", 28) << Padded("KEY", 28) << Padded("FIRST", 24) << Padded("SECOND", 24) << "UNIT\n";
    for (const TConfigurationChange& change : changes)
        std::cout << Padded(change.name, 28) << Padded(change.key, 28) << Padded(change.current, 24)
                  << Padded(change.loaded, 24) << change.unit << '\n';
}

void PrintJson(const std::vector<TConfigurationChange>& changes)
{
    std::cout << "[\n";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TConfigurationChange& c = changes[i];
        std::cout << "  {\"name\": " << JsonString(c.name) << ", \"section\": " << JsonString(c.section)
                  << ", \"key\": " << JsonString(c.key) << ", \"first\": " << JsonValue(c.currentText)
                  << ", \"second\": " << JsonValue(c.loadedText) << ", \"unit\": " << JsonString(c.unit) << '}'
                  << (i + 1 < changes.size() ? ",\n" : "\n");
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
        // Loading tells the ECU's value first; the file is the first here.
        for (TConfigurationChange& change : changes) {
            std::swap(change.current, change.loaded);
            std::swap(change.currentText, change.loadedText);
        }
        second = "the connected ECU";
    }
    if (format == "table")
        PrintTable(changes, files[0], second);
    else
        PrintJson(changes);
    return changes.empty() ? ExitSame : ExitDifferent;
}

} // namespace Cli
