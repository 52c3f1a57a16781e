// A datalog read back for review: its columns and, for each line, the time
// and every value ("n/a" becomes NaN), kept as one array per column so that a
// day of packets stays small.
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

    // False, with the reason in Failure(), when the file cannot be read, is
    // not a datalog or has lines but none that reads. A line that does not
    // read is left out and counted; so is a last line cut short (a crash
    // while writing), which is not counted.
    bool Read(const std::filesystem::path& file);

    // The value columns' headers as written ("VAL_GIRI [RPM]"), time_ms left out.
    const std::vector<std::string>& Columns() const { return columns_; }
    // The column of the value named `name` (the header without its unit); -1 for none.
    int Column(std::string_view name) const;
    // Milliseconds from the start of the recording, one per line read.
    const std::vector<std::uint32_t>& Times() const { return times_; }
    const std::vector<float>& Values(int column) const { return values_[static_cast<std::size_t>(column)]; }
    // The lines left out because they did not read.
    long BadLines() const { return badLines_; }
    const std::string& Failure() const { return failure_; }

private:
    bool ReadHeader(std::string_view line);
    // Why the line does not read; empty when it was taken.
    std::string ParseLine(std::string_view line);

    std::vector<std::string> columns_;
    std::vector<std::uint32_t> times_;
    std::vector<std::vector<float>> values_;
    std::vector<float> lineValues_;
    long badLines_ = 0;
    std::string failure_;
};
