#include "device/LambdaBands.h"

#include <algorithm>
#include <iterator>

namespace {

struct TProbeLevels {
    double lean;
    double rich;
};

// By probe type: 0-1 V, 0-5 V type A and B, 5-0 V type A and B, 0.8-1.6 V.
constexpr TProbeLevels ProbeLevels[] = {{0.1, 0.8}, {0.5, 4.0}, {0.5, 4.5}, {4.5, 1.0}, {4.5, 0.5}, {0.9, 1.5}};
constexpr double LeanShare = 0.3;
constexpr double RichShare = 0.7;

} // namespace

TLambdaThresholds LambdaBandThresholds(int probeType)
{
    const bool known = probeType >= 0 && probeType < static_cast<int>(std::size(ProbeLevels));
    const TProbeLevels& probe = ProbeLevels[known ? static_cast<std::size_t>(probeType) : 0];
    const double leanEdge = probe.lean + (probe.rich - probe.lean) * LeanShare;
    const double richEdge = probe.lean + (probe.rich - probe.lean) * RichShare;
    return {std::min(leanEdge, richEdge), std::max(leanEdge, richEdge)};
}
