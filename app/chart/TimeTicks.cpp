/*
 * Chooses round time marks for an axis: StepFor picks a step from a fixed table, TimeTicks walks
 * the multiples of that step between the ends, and Label writes each mark in the units that
 * TimeUnitsFor picks from the axis end.
 */
#include "app/chart/TimeTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Steps a reader counts in: tenths, seconds, minutes, hours, days.
constexpr double Steps[] = {0.01, 0.02, 0.05, 0.1,  0.2,  0.5,   1,     2,     5,     10,    15,
                            30,   60,   120,  300,  600,  900,   1800,  3600,  7200,  10800, 14400, 21600,
                            43200, 86400, 172800, 432000, 864000};

// Returns the first table step that gives at most count steps: a span of 150 with count 6 takes
// 30, since 15 would give 10. Past the table's end, it returns a whole multiple of the largest
// step.
double StepFor(double span, int count)
{
    for (const double step : Steps)
        if (span / step <= count)
            return step;
    return std::ceil(span / count / Steps[std::size(Steps) - 1]) * Steps[std::size(Steps) - 1];
}

std::string Label(double seconds, double step, double max)
{
    // A step of 0.5 gives one decimal, 0.05 or 0.01 two, and a whole step none; the 1e-9 keeps 0.1
    // at one decimal.
    const int decimals = step >= 1 ? 0 : std::min(2, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    const double rounded = std::round(seconds * 100) / 100;
    const long whole = static_cast<long>(std::floor(rounded + 1e-9));
    char fraction[8] = "";
    if (decimals > 0)
        std::snprintf(fraction, sizeof fraction, "%.*f", decimals, rounded - static_cast<double>(whole));
    // "0.50" without its leading zero.
    const char* fractionPart = decimals > 0 ? fraction + 1 : "";
    char text[48];
    switch (TimeUnitsFor(max)) {
    case TTimeUnits::Hours:
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld%s", whole / 3600, whole / 60 % 60, whole % 60, fractionPart);
        break;
    case TTimeUnits::Minutes:
        std::snprintf(text, sizeof text, "%ld:%02ld%s", whole / 60, whole % 60, fractionPart);
        break;
    case TTimeUnits::Seconds:
        std::snprintf(text, sizeof text, "%ld%s", whole, fractionPart);
        break;
    }
    return text;
}

} // namespace

TTimeUnits TimeUnitsFor(double max)
{
    return max > 3600 ? TTimeUnits::Hours : max > 60 ? TTimeUnits::Minutes : TTimeUnits::Seconds;
}

std::vector<TTimeTick> TimeTicks(double min, double max, int count)
{
    std::vector<TTimeTick> ticks;
    // Equal, reversed or NaN ends, or a count below 1, give no marks.
    if (!(max > min) || count < 1)
        return ticks;
    const double step = StepFor(max - min, count);
    // This can give count+1 marks: 0 to 150 with count 5 takes step 30, which gives six marks,
    // "0:00" to "2:30"; the tolerances keep ends that are multiples up to float error.
    for (double n = std::ceil(min / step - 1e-9); n * step <= max + step * 1e-9; ++n)
        ticks.push_back({n * step, Label(n * step, step, max)});
    return ticks;
}
