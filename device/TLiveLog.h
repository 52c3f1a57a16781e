// A datalog read back for review: its columns and, for each line, the time
// and every value ("n/a" becomes NaN).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TLiveLog {
public:
    // Larger files are refused unread: a day of packets is far less.
    static constexpr std::uintmax_t MaxFileBytes = 512u * 1024 * 1024;

    // False, with the reason in Failure(), when the file cannot be read or
    // is not a datalog. A last line cut short (a crash while writing) is left out.
    bool Read(const std::filesystem::path& file);

    // The value columns' headers as written ("VAL_GIRI [RPM]"), time_ms left out.
    const std::vector<std::string>& Columns() const { return columns_; }
    // The column of the value named `name` (the header without its unit); -1 for none.
    int Column(std::string_view name) const;
    // Milliseconds from the start of the log, one per line.
    const std::vector<double>& Times() const { return times_; }
    const std::vector<double>& Values(int column) const { return values_[static_cast<std::size_t>(column)]; }
    const std::string& Failure() const { return failure_; }

private:
    bool ParseLine(std::string_view line);

    std::vector<std::string> columns_;
    std::vector<double> times_;
    std::vector<std::vector<double>> values_;
    std::string failure_;
};
