/*
 * Converts numbers to and from INI value text, and builds TCustomIniFile's typed readers and
 * writers on its string and section operations. Each Read method reads the raw string, parses it
 * and falls back to the default when the text is missing or invalid. Each Write method formats the
 * value and passes it to WriteString. Floats are written with DecimalSeparator() and accept either
 * ',' or '.' when read.
 */
#include "storage/TCustomIniFile.h"

#include "platform/Locale.h"
#include "storage/TextRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int SignificantDigits = 15;
// Plain decimals from 0.00001 up to fifteen integer digits; exponents beyond.
constexpr int SmallestFixedExponent = -5;

} // namespace

std::string FormatIniFloat(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    // to_chars, unlike printf, ignores the process locale, which a GUI toolkit may set.
    char buffer[32];
    // Scientific format with 14 decimals gives 15 significant digits: 1234.5 becomes
    // 1.23450000000000e+03.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits = std::string(1, scientific[0]) + std::string(scientific.substr(2, e - 2));
    // Trailing zeros are dropped, so '123450000000000' becomes '12345'; a nonzero value never has
    // 0 as its first digit, so at least one digit remains.
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string_view exponentText = scientific.substr(e + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    const char separator = DecimalSeparator();
    std::string text = value < 0 ? "-" : "";
    // Exponents below -5, or 15 and above, are written as mantissa and E: 1e20 gives '1E20' and
    // 1e-6 gives '1E-6'.
    if (exponent < SmallestFixedExponent || exponent >= SignificantDigits) {
        text += digits[0];
        if (digits.size() > 1)
            text.append(1, separator).append(digits, 1);
        text.append("E").append(std::to_string(exponent));
    } else if (exponent < 0) {
        // 0.00012 has the digits '12' and exponent -4, giving '0', the separator, three zeros and
        // then '12'.
        text.append("0").append(1, separator).append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else {
        // For 1234.5 the exponent is 3, so four integer digits '1234' come first, then the
        // separator and '5'.
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits)
            text.append(digits).append(integerDigits - digits.size(), '0');
        else
            text.append(digits, 0, integerDigits).append(1, separator).append(digits, integerDigits);
    }
    return text;
}

bool ParseIniFloat(const std::string& text, double& value)
{
    std::string t(TrimmedText(text));
    // At most one ',' or '.' is allowed, and either one is read as the decimal point.
    if (t.empty() || std::count(t.begin(), t.end(), ',') + std::count(t.begin(), t.end(), '.') > 1)
        return false;
    std::replace(t.begin(), t.end(), ',', '.');
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars refuses a leading '+', so it is skipped here, and '+-' is refused outright.
    if (*begin == '+' && ++begin != end && *begin == '-')
        return false;
    double parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    // Trailing text and non-finite results are refused.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseIniInteger(const std::string& text, int& value)
{
    const std::string_view t = TrimmedText(text);
    bool negative = false;
    std::size_t pos = 0;
    if (pos < t.size() && (t[pos] == '-' || t[pos] == '+'))
        negative = t[pos++] == '-';
    int base = 10;
    // '$' or '0x' after the sign switches to hexadecimal, so '-$10' gives -16.
    if (t.substr(pos, 1) == "$") {
        base = 16;
        pos += 1;
    } else if (t.size() > pos + 2 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // A second sign is refused here because from_chars would otherwise accept a '-'.
    if (pos >= t.size() || t[pos] == '-' || t[pos] == '+')
        return false;
    long long magnitude = 0;
    const char* end = t.data() + t.size();
    const auto result = std::from_chars(t.data() + pos, end, magnitude, base);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    // Parsing into long long first lets '-2147483648' pass, while anything beyond the range of int
    // fails.
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool TCustomIniFile::SectionExists(const std::string& section)
{
    std::vector<std::string> keys;
    ReadSection(section, keys);
    // A section with keys exists at once; an empty section is found only in the section list,
    // compared with SameName.
    if (!keys.empty())
        return true;
    std::vector<std::string> sections;
    ReadSections(sections);
    return std::any_of(sections.begin(), sections.end(),
                       [&](const std::string& s) { return SameName(s, section); });
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& key)
{
    std::vector<std::string> keys;
    ReadSection(section, keys);
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameName(k, key); });
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue)
{
    int value = defaultValue;
    // An absent key reads as empty text, which fails to parse and yields the default.
    return ParseIniInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue)
{
    double value = defaultValue;
    return ParseIniFloat(ReadString(section, key, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    WriteString(section, key, FormatIniFloat(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue)
{
    // Any nonzero integer is true; text that does not parse keeps the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}
