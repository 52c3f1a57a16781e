/*
 * Formats a number after a digit picture. RoundedDigits turns the value into integer and fraction
 * digit strings rounded to the picture's decimal count. FormatPicture then pads the integer digits
 * to the required places, decides how many decimals to show, and walks the picture, copying
 * literals and substituting digits. For example, -3.14159 with "0.00 V" gives "-3.14 V" when the
 * separator is '.'.
 */
#include "platform/PictureFormat.h"

#include "platform/Locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace {

bool IsDigitPlace(char c)
{
    return c == '0' || c == '#';
}

struct TDecimalDigits {
    std::string integer;  // no leading zeros; empty for 0
    std::string fraction; // exactly the picture's decimals
};

// |value| rounded half away from zero to `decimals`, by its shortest decimal
// form, so that 1.005 rounds as it reads and not as it is stored.
TDecimalDigits RoundedDigits(double value, std::size_t decimals)
{
    char buffer[64];
    // With no precision given, fixed notation yields the shortest text that reads back as the same
    // double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t point = text.find('.');
    std::string integer(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view{} : text.substr(point + 1));

    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    std::string digits = integer + fraction;
    if (roundUp) {
        std::size_t i = digits.size();
        // The carry runs through trailing nines: 9.995 to 2 decimals gives digits "999", which
        // become "000" and then "1000", so the integer is "10" and the fraction "00".
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    integer = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);
    // All zeros erase to an empty string, because find_first_not_of gives npos and the min clamps
    // it to the size.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    return {integer, fraction};
}

} // namespace

std::string FormatPicture(double value, std::string_view picture)
{
    if (picture.empty() || !std::isfinite(value))
        return {};

    const std::size_t point = picture.find('.');
    const std::string_view integerPart = picture.substr(0, point);
    const std::string_view fractionPart =
        point == std::string_view::npos ? std::string_view{} : picture.substr(point + 1);
    const auto decimals = static_cast<std::size_t>(std::count_if(fractionPart.begin(), fractionPart.end(), IsDigitPlace));
    const auto integerPlaces = static_cast<std::size_t>(std::count_if(integerPart.begin(), integerPart.end(), IsDigitPlace));

    TDecimalDigits digits = RoundedDigits(value, decimals);
    // A value that rounds to all zeros, such as -0.001 with "0.00", prints no minus sign.
    const bool negative = value < 0 && (!digits.integer.empty() || digits.fraction.find_first_not_of('0') != std::string::npos);

    // Integer places from the first "0" on are always filled.
    std::size_t required = 0;
    {
        std::size_t place = 0;
        for (char c : integerPart) {
            if (c == '0') {
                required = integerPlaces - place;
                break;
            }
            if (c == '#')
                ++place;
        }
    }
    if (digits.integer.size() < required)
        digits.integer.insert(0, required - digits.integer.size(), '0');

    // Decimals are shown up to the last "0" place or the last digit that is not 0.
    std::size_t shownDecimals = 0;
    {
        std::size_t place = 0;
        for (char c : fractionPart) {
            if (!IsDigitPlace(c))
                continue;
            // A "#" place is shown while any nonzero digit remains at or after it, so 0.5 with
            // "#.##" shows only the first decimal and gives ".5".
            if (c == '0' || digits.fraction.find_first_not_of('0', place) != std::string::npos)
                shownDecimals = place + 1;
            ++place;
        }
    }

    std::string out;
    bool signWritten = false;
    // The sign goes just before the first digit written, so leading literal text such as "$" stays
    // ahead of it.
    auto writeSign = [&] {
        if (negative && !signWritten)
            out += '-';
        signWritten = true;
    };

    std::size_t place = 0;
    // Digits beyond the picture's integer places all go before the first place: 12345 with "##0"
    // writes "12" there, then "3", "4" and "5".
    const std::size_t surplus = digits.integer.size() > integerPlaces ? digits.integer.size() - integerPlaces : 0;
    for (char c : integerPart) {
        if (!IsDigitPlace(c)) {
            out += c;
            continue;
        }
        writeSign();
        if (place == 0)
            out += digits.integer.substr(0, surplus);
        // Place `place` of `integerPlaces` takes the digit that many places from the right.
        const std::size_t fromRight = integerPlaces - place;
        if (fromRight <= digits.integer.size())
            out += digits.integer[digits.integer.size() - fromRight];
        ++place;
    }
    if (point == std::string_view::npos)
        return out;

    // A picture with no integer places, such as ".00", still prints the integer digits just before
    // the separator.
    if (integerPlaces == 0 && !digits.integer.empty()) {
        writeSign();
        out += digits.integer;
    }
    if (shownDecimals > 0) {
        writeSign();
        out += DecimalSeparator();
    }
    place = 0;
    for (char c : fractionPart) {
        if (!IsDigitPlace(c)) {
            out += c;
            continue;
        }
        if (place < shownDecimals)
            out += digits.fraction[place];
        ++place;
    }
    return out;
}
