// Small readers for the SERQOR_SIM_* settings.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace SerQor {

// Strips spaces, tabs, CR and LF at both ends, e.g. " 20\n" gives "20"; an empty or all-blank text
// gives an empty view.
inline std::string_view Trim(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A whole non-negative number, decimal or 0x-prefixed hexadecimal, at most `max`.
inline std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t max)
{
    int base = 10;
    // Needs more than two characters, so a bare "0x" stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Rejects an empty text, any trailing characters such as "12ms", a value out of range of 64
    // bits and one above max.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

} // namespace SerQor
