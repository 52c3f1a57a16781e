// A datalog laid out for the chart: every line at a place along the time axis
// in the order of the lines, and the smallest and largest value of a column
// over each stretch of that axis, so that a day of packets is drawn from a
// few hundred points without losing a spike of one sample.
#pragma once

#include "device/TLiveLog.h"

#include <cstddef>
#include <vector>

class TDatalogSamples {
public:
    // A stretch of the axis holding at least one value of a column.
    struct TRange {
        double seconds; // where the stretch starts
        float min;
        float max;
    };

    TDatalogSamples() = default;
    explicit TDatalogSamples(TLiveLog log);

    const TLiveLog& Log() const { return log_; }
    std::size_t Size() const { return seconds_.size(); }
    // Each line's place, in seconds from the first: the recorded times where
    // they go forward; where they go back (a clock set back, a second
    // recording appended) the line comes one usual step after the one before.
    const std::vector<double>& Seconds() const { return seconds_; }
    double Length() const { return seconds_.empty() ? 0 : seconds_.back(); }
    // The first line at or after `seconds`.
    std::size_t LineAt(double seconds) const;

    // The lines [first, last) of `column` in stretches of `width` seconds,
    // each starting at a whole multiple of `width`, so that every scroll
    // position of one zoom level shows the same stretches. Stretches without
    // a value (only "n/a", or no line) are left out.
    std::vector<TRange> Reduce(int column, std::size_t first, std::size_t last, double width) const;

private:
    TLiveLog log_;
    std::vector<double> seconds_;
};
