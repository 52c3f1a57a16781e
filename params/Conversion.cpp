/*
 * Implements the raw-to-user arithmetic as free functions with no shared state: sentinel tests,
 * mask helpers, decoding a raw byte or word, rounding to a precision, clamped conversion to int
 * and linear table interpolation.
 */
#include "params/Conversion.h"

#include <cmath>
#include <cstdint>
#include <limits>

bool IsConversionSentinel(int raw)
{
    return raw == ConversionNoTableValue || raw == ConversionZeroDenominator;
}

bool IsConversionSentinelValue(double user)
{
    return user == ConversionNoTableValue || user == ConversionZeroDenominator;
}

int FullMask(int dataLength)
{
    // Any length other than 2 is treated as one byte.
    return dataLength == 2 ? 0xFFFF : 0xFF;
}

bool IsContiguousMask(int mask)
{
    const auto bits = static_cast<std::uint32_t>(mask);
    bool started = false;
    bool ended = false;
    // The scan walks up from bit 0: a run starts at the first 1 and ends at the next 0, and any 1
    // after that fails. So 0x0FF0 (bits 4 to 11) passes, while 0x0F0F fails at bit 8.
    for (int i = 0; i < 32; ++i) {
        const bool set = ((bits >> i) & 1u) != 0;
        if (!started) {
            started = set;
        } else if (!ended) {
            ended = !set;
        } else if (set) {
            return false;
        }
    }
    return true;
}

int SignExtend(int raw, int dataLength)
{
    if (dataLength == 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw & 0xFFFF));
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(raw & 0xFF));
}

int RawFromBuffer(const void* p, int dataLength, bool isSigned)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    // Little-endian: the bytes 0x34, 0x12 give 0x1234; read as signed, the bytes 0xFF, 0xFF give
    // −1.
    const int raw = dataLength == 2 ? bytes[0] | (bytes[1] << 8) : bytes[0];
    return isSigned ? SignExtend(raw, dataLength) : raw;
}

double RoundToPrecision(double u, double precision)
{
    if (precision == 0)
        return u;
    const double k = u / precision;
    const double up = std::ceil(k) * precision;
    const double down = std::floor(k) * precision;
    // A tie is not strictly below, so it goes up: u 0.25 with precision 0.5 gives down 0 and up
    // 0.5, and the result is 0.5.
    return (u - down) < (up - u) ? down : up;
}

namespace {

int ClampToInt(double v)
{
    if (std::isnan(v))
        return ConversionNoTableValue;
    // Because the tests use <= and >=, the limits themselves map to the limit values; only values
    // strictly inside the range are truncated toward zero.
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace

int TruncateToInt(double v)
{
    return ClampToInt(v);
}

int RoundHalfAwayFromZero(double v)
{
    // 2.5 becomes 3.0 and −2.5 becomes −3.0 before the truncation toward zero.
    return ClampToInt(v >= 0 ? v + 0.5 : v - 0.5);
}

bool InterpolateInTable(const std::vector<double>& search, const std::vector<double>& result, double x,
                        double& out)
{
    const std::size_t n = search.size();
    if (n < 2 || result.size() != n)
        return false;
    // i stops at the first row beyond x in the column's direction, so rows i−1 and i bracket x. If
    // x lies before the first row, i stays 1; if it lies beyond the last, i is pinned to n−1, so
    // both cases extrapolate along the end segments.
    std::size_t i = 1;
    if (search[n - 1] > search[0]) {
        while (i < n && search[i] < x)
            ++i;
    } else {
        while (i < n && search[i] > x)
            ++i;
    }
    if (i == n)
        i = n - 1;
    const double span = search[i] - search[i - 1];
    if (span == 0)
        return false;
    // For example, search {0, 10}, result {100, 200} and x 4 give i 1 and span 10, so out = 200 −
    // 100·6/10 = 140.
    out = result[i] - (result[i] - result[i - 1]) * (search[i] - x) / span;
    return true;
}
