// The arithmetic shared by the conversions between raw ECU values and user
// values: masks, sign, rounding and the table segments.
#pragma once

#include <vector>

// Results that stand in place of a value when a conversion has none.
constexpr int ConversionNoTableValue = -10000001; // no table, or no matching row
constexpr int ConversionZeroDenominator = -10000002;

bool IsConversionSentinel(int raw);
// A user value that is one of the sentinels, as ConvertValueToUser returns them.
bool IsConversionSentinelValue(double user);

// 255 for one byte, 65535 for two.
int FullMask(int dataLength);
// True when the 1 bits of `mask` form one run (0 has none and passes).
bool IsContiguousMask(int mask);
// The low 8 or 16 bits as a two's complement number.
int SignExtend(int raw, int dataLength);
// The raw value at `p`: a byte or a little-endian 16-bit word, sign- or zero-extended.
int RawFromBuffer(const void* p, int dataLength, bool isSigned);

// The multiple of `precision` nearest to `u`, halfway values upwards; `u`
// itself when `precision` is 0.
double RoundToPrecision(double u, double precision);
// To int: toward zero, or half away from zero. Values beyond the int range
// are clamped; a value that is not a number gives ConversionNoTableValue.
int TruncateToInt(double v);
int RoundHalfAwayFromZero(double v);

// Looks `x` up in the monotonic column `search` (either direction) and
// interpolates in `result` on the segment found, extrapolating beyond the
// first and last rows. False when the columns have fewer than two rows or
// the segment found is flat.
bool InterpolateInTable(const std::vector<double>& search, const std::vector<double>& result, double x,
                        double& out);
