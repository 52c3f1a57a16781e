/*
 * Converts between IEEE doubles and 80-bit extended numbers at the bit level. Widening is exact:
 * it rebiases the exponent, shifts the 52-bit fraction under an explicit integer bit, and
 * normalizes double subnormals. Narrowing normalizes the mantissa, then rounds it to 53 bits, or
 * to fewer for subnormal results, through ShiftRightRounded. Results out of range become an
 * infinity or a signed zero.
 */
#include "platform/Extended80.h"

#include <bit>

namespace {

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
// Unlike a double, the extended format stores its leading integer bit explicitly.
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// m shifted right by `shift` bits, rounded to nearest with ties to even.
std::uint64_t ShiftRightRounded(std::uint64_t m, int shift)
{
    if (shift <= 0)
        return m;
    if (shift > 64)
        return 0;
    // Shifting a 64-bit value by 64 is undefined, so that case is handled separately. For example,
    // m=0b1011 with shift 2 keeps 0b10 and drops 0b11, which is above the half 0b10, so the result
    // is 0b11. For m=0b0110 the dropped bits equal the half and the kept bit is odd, so the result
    // rounds to 0b10.
    const std::uint64_t kept = shift == 64 ? 0 : m >> shift;
    const std::uint64_t dropped = shift == 64 ? m : m & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (dropped > half || (dropped == half && (kept & 1) != 0))
        return kept + 1;
    return kept;
}

} // namespace

TExtended80 DoubleToExtended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

    std::uint16_t biased = 0;
    std::uint64_t mantissa = 0;
    if (exponent == 0x7FF) {
        biased = 0x7FFF;
        // Infinities and NaNs keep exponent 0x7FFF. The fraction moves up 11 bits, so the top bits
        // of a NaN payload are kept.
        mantissa = IntegerBit | (fraction << 11);
    } else if (exponent != 0) {
        // For example, 1.0 has double exponent 1023, which becomes 16383.
        biased = static_cast<std::uint16_t>(exponent - DoubleBias + ExtendedBias);
        mantissa = IntegerBit | (fraction << 11);
    } else if (fraction != 0) {
        // A subnormal double is a normal extended number.
        const int leading = std::countl_zero(fraction);
        mantissa = fraction << leading;
        // The value is fraction·2^-1074, which gives biased = 15372 − leading. The smallest
        // subnormal (fraction 1, leading 63) gets 15309.
        biased = static_cast<std::uint16_t>(1 - DoubleBias - (leading - 11) + ExtendedBias);
    }

    TExtended80 out{};
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    const auto top = static_cast<std::uint16_t>(sign | biased);
    out[8] = static_cast<std::uint8_t>(top & 0xFF);
    out[9] = static_cast<std::uint8_t>(top >> 8);
    return out;
}

double ExtendedToDouble(const TExtended80& bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
    const auto top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    const std::uint64_t sign = static_cast<std::uint64_t>(top >> 15) << 63;
    const int biased = top & 0x7FFF;

    if (biased == 0x7FFF) {
        // Any fraction bit below the integer bit makes a NaN. Bit 51 marks it quiet, and the top
        // payload bits move down 11.
        const bool nan = (mantissa & ~IntegerBit) != 0;
        return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52)
                                     | (nan ? std::uint64_t{1} << 51 | ((mantissa & ~IntegerBit) >> 11) : 0));
    }
    // A zero mantissa gives a signed zero whatever the exponent field holds.
    if (mantissa == 0)
        return std::bit_cast<double>(sign);

    // value = mantissa * 2^(e - 63); bring the leading 1 to bit 63.
    const int leading = std::countl_zero(mantissa);
    mantissa <<= leading;
    // A biased exponent of 0 is read as 1, and normalizing also handles mantissas whose integer
    // bit is clear. For 1.0: mantissa 2^63, leading 0, biased 16383, so e = 0.
    const int e = (biased == 0 ? 1 : biased) - ExtendedBias - leading;

    if (e > DoubleBias)
        return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
    std::uint64_t bits = 0;
    if (e >= 1 - DoubleBias) {
        // 53 significant bits; a carry out of the rounding moves into the exponent.
        const std::uint64_t rounded = ShiftRightRounded(mantissa, 11);
        // rounded lies in [2^52, 2^53]. Subtracting 2^52 removes the hidden bit, and a result of
        // 2^53 carries one into the exponent, which turns e = 1023 into infinity.
        bits = (static_cast<std::uint64_t>(e + DoubleBias) << 52) + (rounded - (std::uint64_t{1} << 52));
    } else {
        // Subnormal: fewer bits are kept; rounding up to 2^52 gives the smallest normal.
        bits = ShiftRightRounded(mantissa, 11 + (1 - DoubleBias - e));
    }
    return std::bit_cast<double>(sign | bits);
}
