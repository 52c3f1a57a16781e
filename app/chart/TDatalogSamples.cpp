#include "app/chart/TDatalogSamples.h"

#include <algorithm>
#include <cmath>

TDatalogSamples::TDatalogSamples(TLiveLog log) : log_(std::move(log))
{
    const std::vector<std::uint32_t>& times = log_.Times();
    seconds_.reserve(times.size());
    // Counted in whole milliseconds, so that no rounding builds up.
    std::uint64_t place = 0;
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
    if (column < 0 || !(width > 0))
        return ranges;
    const std::vector<float>& values = log_.Values(column);
    last = std::min(last, values.size());
    double stretchEnd = 0;
    for (std::size_t i = first; i < last; ++i) {
        const float value = values[i];
        if (std::isnan(value))
            continue;
        if (ranges.empty() || seconds_[i] >= stretchEnd) {
            double stretch = std::floor(seconds_[i] / width);
            // A quotient rounded down past a whole number.
            if ((stretch + 1) * width <= seconds_[i])
                ++stretch;
            const double start = stretch * width;
            stretchEnd = start + width;
            ranges.push_back({start, value, value});
            continue;
        }
        TRange& range = ranges.back();
        range.min = std::min(range.min, value);
        range.max = std::max(range.max, value);
    }
    return ranges;
}
