/*
 * Formats with std::to_chars into a 64-character stack buffer; if to_chars reports an error the
 * text is "nan", and sentinels are tested before any formatting.
 */
#include "params/ReadingText.h"

#include "params/Conversion.h"

#include <charconv>

std::string NumberText(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

std::string ReadingText(double value)
{
    return IsConversionSentinelValue(value) ? "n/a" : NumberText(value);
}
