// Where the lambda lamps switch, as the chart's guide lines: the probe's
// signal moves between a lean and a rich level that depend on the probe type
// (TIPO_SONDA_LAMBDA); the lean lamp is lit in the first 30 % of the way, the
// rich lamp in the last 30 %, the middle lamp between. These levels are the
// simulated ECU's; the unit's own may differ, and this is the one place to
// change them.
#pragma once

struct TLambdaThresholds {
    // The lower and the higher of the two switching voltages.
    double low = 0;
    double high = 0;
};

// The switching voltages of probe type `probeType` (an item of
// TIPO_SONDA_LAMBDA); those of the 0-1 V probe for a type out of the list.
TLambdaThresholds LambdaBandThresholds(int probeType);
