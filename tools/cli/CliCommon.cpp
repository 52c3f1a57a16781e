/*
 * Shared helpers of the command-line tool: error messages with their matching exit codes, and
 * bounded number parsing.
 */
#include "tools/cli/CliCommon.h"

#include <charconv>
#include <iostream>

namespace Cli {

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

std::optional<int> ParseInt(std::string_view text, int min, int max)
{
    int value = 0;
    int base = 10;
    // The prefix is taken only when something follows it, so "0x" alone is read as decimal and
    // rejected at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // Example: "0x1F" within 0..255 gives 31; "300" fails the range, "12a" fails because parsing
    // stops before 'a', and a value too big for int sets ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < min
        || value > max)
        return std::nullopt;
    return value;
}

} // namespace Cli
