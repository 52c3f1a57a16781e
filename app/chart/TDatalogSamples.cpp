/*
 * Lays out a datalog along a time axis. The constructor turns each line's millisecond time into a
 * place in seconds from the first line, and Reduce keeps the smallest and largest value of a
 * column over each fixed-width stretch. Places never go back, because each step added is unsigned,
 * so LineAt and Reduce can binary-search them.
 */
#include "app/chart/TDatalogSamples.h"

#include <algorithm>
#include <cmath>
#include <limits>

TDatalogSamples::TDatalogSamples(TLiveLog log) : log_(std::move(log))
{
    const std::vector<std::uint32_t>& times = log_.Times();
    seconds_.reserve(times.size());
    // Counted in whole milliseconds, so that no rounding builds up.
    std::uint64_t place = 0;
    // The step of the last forward move, reused when a time goes back. For example, times 1000,
    // 1100, 900, 1000 give 0, 0.1, 0.2 and 0.3 s.
    std::uint32_t usualStep = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (i > 0) {
            if (times[i] >= times[i - 1])
                usualStep = times[i] - times[i - 1];
            place += usualStep;
        }
        seconds_.push_back(static_cast<double>(place) / 1000);
    }
}

std::size_t TDatalogSamples::LineAt(double seconds) const
{
    return static_cast<std::size_t>(std::lower_bound(seconds_.begin(), seconds_.end(), seconds) - seconds_.begin());
}

std::vector<TDatalogSamples::TRange> TDatalogSamples::Reduce(int column, std::size_t first, std::size_t last,
                                                              double width) const
{
    std::vector<TRange> ranges;
    // A negative column gives no ranges, and so does a width that is zero, negative or NaN, which
    // !(width > 0) also catches.
    if (column < 0 || !(width > 0))
        return ranges;
    const std::vector<float>& values = log_.Values(column);
    // If first is at or past last, the loop never runs.
    last = std::min(last, values.size());
    for (std::size_t line = first; line < last;) {
        // For example, width 0.5 and a place of 1.2 give stretch 2 and start 1.0, and the stretch
        // ends at the first line at or after 1.5.
        double stretch = std::floor(seconds_[line] / width);
        // A quotient rounded down past a whole number.
        if ((stretch + 1) * width <= seconds_[line])
            ++stretch;
        const double start = stretch * width;
        const auto lines = seconds_.begin();
        const std::size_t end = static_cast<std::size_t>(
            std::lower_bound(lines + static_cast<std::ptrdiff_t>(line) + 1, lines + static_cast<std::ptrdiff_t>(last),
                             start + width)
            - lines);
        // "n/a" (NaN) fails both comparisons and is passed over.
        float min = std::numeric_limits<float>::infinity();
        float max = -min;
        for (std::size_t n = line; n < end; ++n) {
            const float value = values[n];
            min = value < min ? value : min;
            max = value > max ? value : max;
        }
        // Holds only when some value in the stretch was not NaN.
        if (min <= max)
            ranges.push_back({start, min, max});
        line = end;
    }
    return ranges;
}
