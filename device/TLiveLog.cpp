#include "device/TLiveLog.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos)
            return fields;
        from = comma + 1;
    }
}

bool ParseNumber(std::string_view text, double& value)
{
    if (text == "n/a") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

bool TLiveLog::Read(const fs::path& file)
{
    *this = TLiveLog();
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        failure_ = "cannot read " + file.string() + ": " + ec.message();
        return false;
    }
    if (size > MaxFileBytes) {
        failure_ = file.string() + " is too large for a datalog";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        failure_ = "cannot read " + file.string();
        return false;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));

    const std::size_t headerEnd = text.find('\n');
    std::string_view headerLine =
        std::string_view(text).substr(0, headerEnd == std::string::npos ? text.size() : headerEnd);
    if (!headerLine.empty() && headerLine.back() == '\r')
        headerLine.remove_suffix(1);
    const std::vector<std::string_view> header = Fields(headerLine);
    if (headerEnd == std::string::npos || header.size() < 2 || header[0] != "time_ms") {
        failure_ = file.string() + " is not a datalog: its first line is not time_ms and the values' names";
        return false;
    }
    for (std::size_t i = 1; i < header.size(); ++i)
        columns_.emplace_back(header[i]);
    values_.resize(columns_.size());

    long number = 1;
    for (std::size_t from = headerEnd + 1; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            break;
        ++number;
        std::string_view line = std::string_view(text).substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && !ParseLine(line)) {
            const std::string why = file.string() + ", line " + std::to_string(number) + ": " + failure_;
            *this = TLiveLog();
            failure_ = why;
            return false;
        }
        from = end + 1;
    }
    return true;
}

bool TLiveLog::ParseLine(std::string_view line)
{
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != columns_.size() + 1) {
        failure_ = std::to_string(fields.size()) + " fields where the header has " + std::to_string(columns_.size() + 1);
        return false;
    }
    double time = 0;
    // The recorder's times are milliseconds of a 32-bit tick: anything else
    // would overflow the review's scroll bar.
    if (!ParseNumber(fields[0], time) || !(time >= 0 && time <= std::numeric_limits<std::uint32_t>::max())) {
        failure_ = "the time is not a number of milliseconds";
        return false;
    }
    std::vector<double> values(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!ParseNumber(fields[i + 1], values[i])) {
            failure_ = "\"" + std::string(fields[i + 1]) + "\" is not a number";
            return false;
        }
    }
    times_.push_back(time);
    for (std::size_t i = 0; i < columns_.size(); ++i)
        values_[i].push_back(values[i]);
    return true;
}

int TLiveLog::Column(std::string_view name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string_view column = columns_[i];
        if (column == name || (column.starts_with(name) && column.substr(name.size()).starts_with(" [")))
            return static_cast<int>(i);
    }
    return -1;
}
