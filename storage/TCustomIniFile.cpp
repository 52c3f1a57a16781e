#include "storage/TCustomIniFile.h"

#include "platform/Locale.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string Trimmed(const std::string& text)
{
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace

std::string FormatIniFloat(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text(buffer);
    // snprintf follows the C locale, which this program never changes.
    std::replace(text.begin(), text.end(), '.', DecimalSeparator());
    return text;
}

bool ParseIniFloat(const std::string& text, double& value)
{
    std::string t = Trimmed(text);
    if (t.empty() || std::count(t.begin(), t.end(), ',') + std::count(t.begin(), t.end(), '.') > 1)
        return false;
    std::replace(t.begin(), t.end(), ',', '.');
    const char* begin = t.data();
    if (*begin == '+')
        ++begin;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), parsed);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseIniInteger(const std::string& text, int& value)
{
    std::string t = Trimmed(text);
    bool negative = false;
    std::size_t pos = 0;
    if (pos < t.size() && (t[pos] == '-' || t[pos] == '+'))
        negative = t[pos++] == '-';
    int base = 10;
    if (t.compare(pos, 1, "$") == 0) {
        base = 16;
        pos += 1;
    } else if (t.size() > pos + 2 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= t.size() || t[pos] == '-' || t[pos] == '+')
        return false;
    long long magnitude = 0;
    const char* end = t.data() + t.size();
    const auto [stop, ec] = std::from_chars(t.data() + pos, end, magnitude, base);
    if (ec != std::errc() || stop != end)
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool TCustomIniFile::SectionExists(const std::string& section)
{
    std::vector<std::string> keys;
    ReadSection(section, keys);
    if (!keys.empty())
        return true;
    std::vector<std::string> sections;
    ReadSections(sections);
    return std::any_of(sections.begin(), sections.end(), [&](const std::string& s) {
        return s.size() == section.size()
            && std::equal(s.begin(), s.end(), section.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a))
                       == std::tolower(static_cast<unsigned char>(b));
               });
    });
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& key)
{
    std::vector<std::string> keys;
    ReadSection(section, keys);
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
        return k.size() == key.size()
            && std::equal(k.begin(), k.end(), key.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a))
                       == std::tolower(static_cast<unsigned char>(b));
               });
    });
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue)
{
    int value = defaultValue;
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
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}
