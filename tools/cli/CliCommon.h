// What every command of vqp418-cli shares: exit codes, options, messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

struct Options {
    std::optional<std::string> linkName;
    // The language of the system's messages; the stored "Language" setting when unset.
    std::optional<int> language;
};

using Args = std::vector<std::string_view>;

// Prints the message on standard error; returns ExitFailed.
int Fail(const std::string& message);
// Prints the message and a hint to --help on standard error; returns ExitUsage.
int UsageError(const std::string& message);
// A decimal or 0x-hexadecimal number within [min, max].
std::optional<int> ParseInt(std::string_view text, int min, int max);

} // namespace Cli
