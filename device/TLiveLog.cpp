/*
 * Reads a recorder's CSV back into columns. Read takes the file in fixed pieces, carries each
 * piece's unfinished line into the next and splits the rest into lines. The first line goes to
 * ReadHeader, which makes one array per value column; each later line goes to ParseLine, which
 * checks the whole line in a scratch row before appending it, so every column stays as long as the
 * times. NextField and ParseNumber split and convert the fields, and Column looks a value up by
 * name with or without its unit.
 */
#include "device/TLiveLog.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The file is read in pieces of this size, never whole.
constexpr std::size_t ChunkBytes = 1 << 20;

// The next comma-separated field of `line` from `from`, which moves past it;
// npos once the line is used up.
std::string_view NextField(std::string_view line, std::size_t& from)
{
    // Example: "a,b" from 0 gives "a" with `from` at 2, then "b" with `from` at npos; a trailing
    // comma gives one last empty field.
    const std::size_t comma = line.find(',', from);
    const std::string_view field =
        line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    from = comma == std::string_view::npos ? std::string_view::npos : comma + 1;
    return field;
}

template <typename TNumber>
bool ParseNumber(std::string_view text, TNumber& value)
{
    // "n/a" reads as NaN. from_chars takes no leading spaces or '+', so a field with them does not
    // read.
    if (text == "n/a") {
        value = std::numeric_limits<TNumber>::quiet_NaN();
        return true;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be used: "12x" is refused, not read as 12.
    return ec == std::errc() && end == text.data() + text.size();
}

std::string_view WithoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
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

    std::string text;
    std::string firstBad;
    std::string headerLine;
    long number = 0;
    bool header = true;
    for (std::size_t used = 0;;) {
        // What is left of the last piece, then the next piece.
        text.erase(0, used);
        used = 0;
        const std::size_t kept = text.size();
        text.resize(kept + ChunkBytes);
        in.read(text.data() + kept, static_cast<std::streamsize>(ChunkBytes));
        text.resize(kept + static_cast<std::size_t>(in.gcount()));
        // At the end of the file any text left without a newline is dropped, uncounted.
        if (in.gcount() == 0)
            break;
        for (std::size_t end; (end = text.find('\n', used)) != std::string::npos; used = end + 1) {
            const std::string_view line = WithoutCarriageReturn(std::string_view(text).substr(used, end - used));
            ++number;
            if (header) {
                header = false;
                if (!ReadHeader(line)) {
                    failure_ = file.string() + " is not a datalog: its first line is not time_ms and the values' names";
                    return false;
                }
                headerLine = line;
                // Room for every line at once, judged by the first.
                const std::size_t lines = static_cast<std::size_t>(size) / std::max<std::size_t>(line.size(), 8);
                times_.reserve(lines);
                for (std::vector<float>& column : values_)
                    column.reserve(lines);
                continue;
            }
            // A second recording appended to the file starts with the same header.
            if (line.empty() || line == headerLine)
                continue;
            if (std::string why = ParseLine(line); !why.empty()) {
                // Only the first bad line's reason is kept; the rest are only counted.
                if (badLines_++ == 0)
                    firstBad = "line " + std::to_string(number) + ": " + why;
            }
        }
    }
    // Still true when the file held no newline at all, including an empty file.
    if (header) {
        failure_ = file.string() + " is not a datalog: its first line is not time_ms and the values' names";
        return false;
    }
    if (times_.empty() && badLines_ > 0) {
        // Taken before the reset, which sets the count back to zero; `firstBad` is local and
        // survives it.
        const long bad = badLines_;
        *this = TLiveLog();
        failure_ = file.string() + ", " + firstBad + (bad > 1 ? " (and no other line reads)" : "");
        return false;
    }
    return true;
}

bool TLiveLog::ReadHeader(std::string_view line)
{
    std::size_t from = 0;
    // A header of "time_ms" alone is refused: it needs at least one value column.
    if (NextField(line, from) != "time_ms" || from == std::string_view::npos)
        return false;
    while (from != std::string_view::npos)
        columns_.emplace_back(NextField(line, from));
    values_.resize(columns_.size());
    lineValues_.resize(columns_.size());
    return true;
}

std::string TLiveLog::ParseLine(std::string_view line)
{
    std::size_t from = 0;
    double time = 0;
    // The recorder's times are milliseconds of a 32-bit tick.
    if (!ParseNumber(NextField(line, from), time) || !(time >= 0 && time <= std::numeric_limits<std::uint32_t>::max()))
        return "the time is not a number of milliseconds";
    // Counts the time as field 1; fields past the header's are counted but not parsed, so a long
    // line is refused by the count below.
    std::size_t fields = 1;
    for (; from != std::string_view::npos; ++fields) {
        const std::string_view field = NextField(line, from);
        if (fields > columns_.size())
            continue;
        if (!ParseNumber(field, lineValues_[fields - 1]))
            return "\"" + std::string(field) + "\" is not a number";
    }
    // Example: a header of three value columns expects 4 fields, and "10,1,2" gives "3 fields
    // where the header has 4".
    if (fields != columns_.size() + 1)
        return std::to_string(fields) + " fields where the header has " + std::to_string(columns_.size() + 1);
    // Appended only now, so a refused line adds nothing and the scratch row's leftovers are
    // overwritten by the next line.
    times_.push_back(static_cast<std::uint32_t>(time));
    for (std::size_t i = 0; i < columns_.size(); ++i)
        values_[i].push_back(lineValues_[i]);
    return {};
}

int TLiveLog::Column(std::string_view name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string_view column = columns_[i];
        // Matches "VAL_GIRI [RPM]" for "VAL_GIRI", but not "VAL_GIRI2", since the rest must begin
        // with " [".
        if (column == name || (column.starts_with(name) && column.substr(name.size()).starts_with(" [")))
            return static_cast<int>(i);
    }
    return -1;
}
