// The 10-byte x87 extended-precision number of the binary stored form: a
// 64-bit mantissa with its integer bit, then the sign and 15-bit exponent,
// all little-endian.
#pragma once

#include <array>
#include <cstdint>

using TExtended80 = std::array<std::uint8_t, 10>;

// Exact: every double has an extended form.
TExtended80 DoubleToExtended(double value);
// Rounded to nearest, ties to even; out of range gives an infinity or zero.
double ExtendedToDouble(const TExtended80& bytes);
