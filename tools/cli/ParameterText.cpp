/*
 * Turns parameter values and strings into the forms the tool prints: a reading with its item text,
 * a column padded by character count, and a quoted JSON string. The functions keep no state and
 * can be called in any order.
 */
#include "tools/cli/ParameterText.h"

#include "device/TSerialDataModule.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Cli {

std::string ValueWithItem(const TSerialDataModule& table, const TQorNumber& row, double value)
{
    std::string text = ReadingText(value);
    const auto items = table.Items(row.Name());
    // The item text is added only for a whole number inside the item list that is not a conversion
    // sentinel. With eight items, 3 gets "(…)" appended, while 2.5, -1 and 8 get none.
    if (!IsConversionSentinelValue(value) && value >= 0 && value < static_cast<double>(items.size())
        && value == std::floor(value))
        text += " (" + items[static_cast<std::size_t>(value)] + ")";
    return text;
}

std::string Padded(const std::string& text, std::size_t width)
{
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). "°C" is three bytes but
    // two characters, so it needs one blank less than its byte length suggests.
    const auto characters = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // Text as wide as `width` or wider still gets one blank, so adjacent columns never run
    // together.
    return text + std::string(width > characters ? width - characters : 1, ' ');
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

} // namespace Cli
