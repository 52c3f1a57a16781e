// The marks of a time axis: round places named in hours, minutes and seconds
// ("1:30:00") on an axis going past an hour, minutes and seconds ("2:30")
// past a minute, seconds before.
#pragma once

#include <string>
#include <vector>

enum class TTimeUnits { Seconds, Minutes, Hours };

// How the marks of an axis ending at `max` seconds read.
TTimeUnits TimeUnitsFor(double max);

struct TTimeTick {
    double seconds;
    std::string label;
};

// About `count` marks, at most, from `min` to `max` seconds.
std::vector<TTimeTick> TimeTicks(double min, double max, int count);
