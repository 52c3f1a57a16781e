// Raw to user and back: the four kinds, masks, sign, limits, rounding,
// tables, sentinels and external coefficients.
#include "params/Conversion.h"
#include "params/TLinearTransformation.h"
#include "params/TQorNumber.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// One parameter's conversion settings. The defaults describe a one-byte unsigned value with
// identity coefficients, no rounding and, with both limits at 0, no limits.
struct TSetup {
    int mask = -1; // -1: the full mask of the length
    TransformationType transformation = ttNone;
    // Coefficients A to D of user = (A·raw + B) / (C·raw + D); 1, 0, 0, 1 is the identity.
    std::array<double, 4> coeffs = {1, 0, 0, 1};
    double precision = 0;
    double valueMin = 0;
    double valueMax = 0;
    std::vector<double> ecu = {};
    std::vector<double> user = {};
    int length = 1;
    bool isSigned = false;
};

void Apply(TQorNumber& n, const TSetup& s)
{
    n.SetDataLength(s.length);
    if (s.mask >= 0)
        n.SetDataMask(s.mask);
    n.SetDataSigned(s.isSigned);
    n.SetTransformationType(s.transformation);
    n.SetCoeffA(s.coeffs[0]);
    n.SetCoeffB(s.coeffs[1]);
    n.SetCoeffC(s.coeffs[2]);
    n.SetCoeffD(s.coeffs[3]);
    n.SetPrecision(s.precision);
    n.SetMaxValue(s.valueMax);
    n.SetMinValue(s.valueMin);
    // A table is installed only when a column is given, so TabledWithoutTable really has none. The
    // row count comes from the ECU column.
    if (!s.ecu.empty() || !s.user.empty())
        n.SetConversionTable(s.ecu.data(), s.user.data(), static_cast<int>(s.ecu.size()));
}

TSetup OverlapTime()
{
    // Raw 101 gives (404 - 4) / 1000 = 0.4, with rounding to 0.01 and a maximum of 1.0.
    return {.transformation = ttFormula, .coeffs = {4, -4, 0, 1000}, .precision = 0.01, .valueMax = 1.0};
}
TSetup ThrottleVoltage()
{
    // The value is 5·raw / 255 volts: 143 gives 2.8039, rounded to 2.8.
    return {.transformation = ttFormula, .coeffs = {5, 0, 0, 255}, .precision = 0.1, .valueMax = 5.0};
}
TSetup EngineSpeed()
{
    // The value is 117000 / raw, rounded to 100: 59 gives 1983.05, then 2000.
    return {.transformation = ttFormula, .coeffs = {0, 117000, 1, 0}, .precision = 100};
}
TSetup OptionBit()
{
    // Bit 4 alone: the masked raw value divided by 16 is 0 or 1, so 0x15 reads as 1.
    return {.mask = 16, .transformation = ttFormula, .coeffs = {1, 0, 0, 16}};
}
TSetup ThreeBitField()
{
    // The top three bits divided by 32: 0xA5 & 0xE0 = 0xA0 = 160, giving 5.
    return {.mask = 224, .transformation = ttFormula, .coeffs = {1, 0, 0, 32}};
}
TSetup EmulationType()
{
    // Bits 5 and 6 are looked up exactly. 0x45 masks to 64, giving user 1; 0x60 masks to 96, which
    // has no row, giving a sentinel.
    return {.mask = 96, .transformation = ttTabled, .ecu = {0, 32, 64}, .user = {2, 0, 1}};
}
TSetup Temperature()
{
    // The formula turns raw into the ratio raw / (255 - raw), which the table then turns into
    // degrees; raw 255 has a zero denominator.
    return {.transformation = ttNonLinearTabled,
            .coeffs = {5, 0, -5, 1275},
            .precision = 1,
            .ecu = TemperatureRatios(),
            .user = TemperatureDegrees()};
}

struct TToUser {
    const char* name;
    TSetup setup;
    int raw;
    double user;
};

void PrintTo(const TToUser& c, std::ostream* os)
{
    *os << c.name;
}

class RawToUser : public testing::TestWithParam<TToUser> {};

TEST_P(RawToUser, GivesTheUserValue)
{
    TQorNumber n(nullptr);
    Apply(n, GetParam().setup);
    // Compared with EXPECT_DOUBLE_EQ, so rounded results must match almost exactly.
    EXPECT_DOUBLE_EQ(n.ConvertValueToUser(GetParam().raw), GetParam().user);
}

// SpeedRaw0 and TemperatureRaw255 meet a zero denominator and give -10000002, while the table
// misses give -10000001. OverlapRaw255 shows the rounding: 1.016 becomes 1.02.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RawToUser,
    testing::Values(TToUser{"OverlapRaw101", OverlapTime(), 101, 0.4},
                    TToUser{"OverlapRaw255", OverlapTime(), 255, 1.02},
                    TToUser{"ThrottleRaw143", ThrottleVoltage(), 143, 2.8},
                    TToUser{"SpeedRaw59", EngineSpeed(), 59, 2000},
                    TToUser{"SpeedRaw78", EngineSpeed(), 78, 1500},
                    TToUser{"SpeedRaw0", EngineSpeed(), 0, -10000002.0},
                    TToUser{"OptionBit", OptionBit(), 0x15, 1},
                    TToUser{"ThreeBitField", ThreeBitField(), 0xA5, 5},
                    TToUser{"EmulationRaw45", EmulationType(), 0x45, 1},
                    TToUser{"EmulationRaw60", EmulationType(), 0x60, -10000001.0},
                    TToUser{"TemperatureRaw128", Temperature(), 128, 25},
                    TToUser{"TemperatureRaw255", Temperature(), 255, -10000002.0},
                    TToUser{"TemperatureRaw0", Temperature(), 0, 226}),
    [](const auto& p) { return std::string(p.param.name); });

// MaskSevenByteFD keeps 0xFD & 7 = 5. MaskZeroCountsAsZero masks raw to 0, giving (0 + 7) / 1 = 7.
// Tabled lookups need an exact ECU match, so 6 and 3 miss. DecreasingAboveFirst slopes -1/4 per
// raw step from (10, 0), so 14 gives -1. From (6, 1), raw 0 gives 2.5. IncreasingInside puts 15
// halfway between 100 and 300.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RawToUser,
    testing::Values(
        TToUser{"MaskSevenByteFD", {.mask = 7}, 0xFD, 5},
        TToUser{"SignedByte", {.isSigned = true}, 0xFB, -5},
        TToUser{"SignedWord", {.length = 2, .isSigned = true}, 0xFFFB, -5},
        TToUser{"UnsignedWord", {.length = 2}, 0xFFFB, 0xFFFB},
        TToUser{"FormulaIdentity", {.transformation = ttFormula}, 200, 200},
        TToUser{"MaskZeroCountsAsZero", {.mask = 0, .transformation = ttFormula, .coeffs = {1, 7, 0, 1}}, 0xFF, 7},
        TToUser{"TabledRaw132", {.transformation = ttTabled, .ecu = {5, 132}, .user = {0, 1}}, 132, 1},
        TToUser{"TabledRaw6", {.transformation = ttTabled, .ecu = {5, 132}, .user = {0, 1}}, 6, -10000001.0},
        TToUser{"SensorRaw3", {.mask = 7, .transformation = ttTabled, .ecu = {0, 1, 2, 4}, .user = {0, 1, 2, 3}}, 3,
                -10000001.0},
        TToUser{"DuplicateEcuLastWins", {.transformation = ttTabled, .ecu = {7, 7}, .user = {1, 2}}, 7, 2},
        TToUser{"TabledWithoutTable", {.transformation = ttTabled}, 5, -10000001.0},
        TToUser{"NonLinearWithoutTable", {.transformation = ttNonLinearTabled}, 5, -10000001.0},
        TToUser{"NonLinearOneRow", {.transformation = ttNonLinearTabled, .ecu = {1}, .user = {2}}, 1, -10000001.0},
        // Decreasing column 10, 6, 2 against user 0, 1, 2: beyond either end on the end segments.
        TToUser{"DecreasingAboveFirst", {.transformation = ttNonLinearTabled, .ecu = {10, 6, 2}, .user = {0, 1, 2}},
                14, -1},
        TToUser{"DecreasingBelowLast", {.transformation = ttNonLinearTabled, .ecu = {10, 6, 2}, .user = {0, 1, 2}},
                0, 2.5},
        TToUser{"IncreasingInside", {.transformation = ttNonLinearTabled, .ecu = {0, 10, 20}, .user = {0, 100, 300}},
                15, 200},
        TToUser{"FlatEndSegment", {.transformation = ttNonLinearTabled, .ecu = {0, 10, 10}, .user = {0, 1, 2}}, 11,
                -10000001.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RawToUser, UnroundedThrottleVoltage)
{
    // Precision 0 turns rounding off, exposing 5 · 143 / 255 = 2.80392.
    TSetup s = ThrottleVoltage();
    s.precision = 0;
    TQorNumber n(nullptr);
    Apply(n, s);
    EXPECT_NEAR(n.ConvertValueToUser(143), 2.8039, 1e-4);
}

TEST(RawToUser, TemperatureInterpolatesBetweenTwentyAndTwentyFiveDegrees)
{
    TSetup s = Temperature();
    // Without rounding, raw 128 gives the ratio 128 / 127 ≈ 1.0079, which the table places just
    // under 25 degrees.
    s.precision = 0;
    TQorNumber n(nullptr);
    Apply(n, s);
    EXPECT_NEAR(n.ConvertValueToUser(128), 24.842, 1e-3);
}

struct TToEcu {
    const char* name;
    TSetup setup;
    double user;
    int raw;
};

void PrintTo(const TToEcu& c, std::ostream* os)
{
    *os << c.name;
}

class UserToRaw : public testing::TestWithParam<TToEcu> {};

TEST_P(UserToRaw, GivesTheRawValue)
{
    TQorNumber n(nullptr);
    Apply(n, GetParam().setup);
    // No current value is passed, so no bits from outside the mask are merged in.
    EXPECT_EQ(n.ConvertValueToEcu(GetParam().user, nullptr), GetParam().raw);
}

// The inverse is raw = (D·u - B) / (A - C·u). 0.4 gives 404 / 4 = 101. 1.5 is first clamped to
// 1.0, giving 1004 / 4 = 251. 2000 gives 58.5, rounded up to 59. User 0 makes the denominator
// zero.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, UserToRaw,
                         testing::Values(TToEcu{"Overlap04", OverlapTime(), 0.4, 101},
                                         TToEcu{"OverlapClamped", OverlapTime(), 1.5, 251},
                                         TToEcu{"Throttle28", ThrottleVoltage(), 2.8, 143},
                                         TToEcu{"Speed2000", EngineSpeed(), 2000, 59},
                                         TToEcu{"Speed1500", EngineSpeed(), 1500, 78},
                                         TToEcu{"Speed0", EngineSpeed(), 0, -10000002},
                                         TToEcu{"OptionBit", OptionBit(), 1, 16},
                                         TToEcu{"ThreeBitField", ThreeBitField(), 3, 96},
                                         TToEcu{"Emulation0", EmulationType(), 0, 32},
                                         TToEcu{"Emulation3", EmulationType(), 3, -10000001},
                                         TToEcu{"Temperature25", Temperature(), 25, 128}),
                         [](const auto& p) { return std::string(p.param.name); });

// ttNone truncates toward zero, and ttFormula rounds halves away from zero. Limits of 0 and 0 mean
// none, while a maximum alone makes 0 the minimum. Tabled lookups take the first matching user
// row. NaN gives the no-match sentinel, and 1e12 saturates at the int maximum.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, UserToRaw,
    testing::Values(
        TToEcu{"NoneTruncates", {.mask = 7}, 2.9, 2},
        TToEcu{"NoneTruncatesTowardZero", {}, -2.7, -2},
        TToEcu{"FormulaRoundsHalfUp", {.transformation = ttFormula}, 199.5, 200},
        TToEcu{"FormulaRoundsHalfAwayFromZero", {.transformation = ttFormula}, -0.5, -1},
        TToEcu{"BelowMinimum", {.valueMin = 20, .valueMax = 240}, 10, 20},
        TToEcu{"AboveMaximum", {.valueMin = 20, .valueMax = 240}, 250, 240},
        TToEcu{"OnlyMaximumMakesZeroTheMinimum", {.valueMax = 240}, -5, 0},
        TToEcu{"NoLimitsAtZeroZero", {}, 300, 300},
        TToEcu{"TabledUser1", {.transformation = ttTabled, .ecu = {5, 132}, .user = {0, 1}}, 1, 132},
        TToEcu{"SensorUser3", {.mask = 7, .transformation = ttTabled, .ecu = {0, 1, 2, 4}, .user = {0, 1, 2, 3}}, 3,
               4},
        TToEcu{"TabledFirstMatchWins", {.transformation = ttTabled, .ecu = {3, 4}, .user = {1, 1}}, 1, 3},
        TToEcu{"TabledWithoutTable", {.transformation = ttTabled}, 1, -10000001},
        TToEcu{"NonLinearWithoutTable", {.transformation = ttNonLinearTabled}, 1, -10000001},
        TToEcu{"NonLinearOneRow", {.transformation = ttNonLinearTabled, .ecu = {1}, .user = {2}}, 2, -10000001},
        TToEcu{"NotANumber", {}, std::numeric_limits<double>::quiet_NaN(), -10000001},
        TToEcu{"BeyondTheIntRange", {}, 1e12, std::numeric_limits<int>::max()}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(UserToRaw, DisableLimitsLetsValuesThrough)
{
    TQorNumber n(nullptr);
    Apply(n, {.valueMin = 20, .valueMax = 240});
    // With limits disabled, values outside 20 to 240 are passed through as they are.
    n.SetDisableLimits(true);
    EXPECT_EQ(n.ConvertValueToEcu(10, nullptr), 10);
    EXPECT_EQ(n.ConvertValueToEcu(250, nullptr), 250);
}

TEST(UserToRaw, TemperatureTableBothWaysOnEveryRow)
{
    TQorNumber n(nullptr);
    TSetup s = Temperature();
    Apply(n, s);
    // Every 5 degrees from 0 to 60 lands strictly between 0 and 255, away from the
    // zero-denominator raw value 255.
    for (int degrees = 0; degrees <= 60; degrees += 5) {
        const int raw = n.ConvertValueToEcu(degrees, nullptr);
        ASSERT_GT(raw, 0) << degrees;
        ASSERT_LT(raw, 255) << degrees;
        // Between 0 and 60 degrees one raw step is less than a degree, so the value comes back.
        EXPECT_DOUBLE_EQ(n.ConvertValueToUser(raw), degrees) << "raw " << raw;
    }
}

TEST(UserToRaw, FullMaskWithCurrentReturnsUnmaskedWithoutReading)
{
    TQorNumber n(nullptr);
    n.SetDataSigned(true);
    int readAttempts = 0;
    n.BeforeGetData = [&](TComponent*) { ++readAttempts; };
    int current = 0x12;
    // A signed value under the full mask comes back as it is, -3 included, and nothing is read:
    // BeforeGetData never fires.
    EXPECT_EQ(n.ConvertValueToEcu(-3, &current), -3);
    EXPECT_EQ(readAttempts, 0);
}

TEST(UserToRaw, PartialMaskWithoutLinkMergesIntoTheHeldValue)
{
    TQorNumber n(nullptr);
    Apply(n, OptionBit());
    int held = 0x05;
    // With no link, the held 0x05 supplies the bits outside the mask. User 1 becomes 0x10 | 0x05 =
    // 0x15, and user 0 leaves 0x05.
    n.InitData(&held);
    int current = n.Value();
    EXPECT_EQ(n.ConvertValueToEcu(1, &current), 0x15);
    EXPECT_EQ(n.ConvertValueToEcu(0, &current), 0x05);
}

TEST(UserToRaw, SentinelsAreNeverMasked)
{
    TQorNumber n(nullptr);
    Apply(n, EmulationType());
    int current = 0xFF;
    // User 3 has no row, and the sentinel is returned as it is rather than merged with the other
    // bits of 0xFF.
    EXPECT_EQ(n.ConvertValueToEcu(3, &current), -10000001);
}

struct TPrecisionCase {
    double u;
    double precision;
    double expected;
};

void PrintTo(const TPrecisionCase& c, std::ostream* os)
{
    *os << c.u << " to " << c.precision;
}

class PrecisionRounding : public testing::TestWithParam<TPrecisionCase> {};

TEST_P(PrecisionRounding, GoesToTheNearestMultipleHalfwayUp)
{
    // Halves go up, toward positive infinity: -2.5 becomes -2 and 2.5 becomes 3. 7.3 to a
    // precision of 5 gives 5, and a precision of 0 leaves the value unchanged.
    EXPECT_DOUBLE_EQ(RoundToPrecision(GetParam().u, GetParam().precision), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrecisionRounding,
                         testing::Values(TPrecisionCase{-2.5, 1, -2}, TPrecisionCase{2.5, 1, 3},
                                         TPrecisionCase{2.4, 1, 2}, TPrecisionCase{1983.05, 100, 2000},
                                         TPrecisionCase{1.016, 0.01, 1.02}, TPrecisionCase{0.4, 0.01, 0.4},
                                         TPrecisionCase{7.3, 5, 5}, TPrecisionCase{1.2345, 0, 1.2345}));

TEST(ContiguousMask, AcceptsOneRunOnly)
{
    // Zero counts as contiguous, and 0x7F80 is one run of eight bits. 5, 0x81, 0xA0 and 0x101 each
    // have two separate runs.
    for (int mask : {0, 7, 8, 16, 0x60, 0xE0, 0xFF, 0xFFFF, 0x7F80})
        EXPECT_TRUE(IsContiguousMask(mask)) << mask;
    for (int mask : {5, 0x81, 0xA0, 0x101})
        EXPECT_FALSE(IsContiguousMask(mask)) << mask;
}

TEST(ExternalCoefficient, LinearTransformationDoublesTheSource)
{
    TComponent owner(nullptr);
    auto* source = MakeOwned<TQorNumber>(&owner);
    auto* speed = MakeOwned<TQorNumber>(&owner);
    auto* twice = MakeOwned<TLinearTransformation>(&owner);
    twice->SetCoeffA(2);
    // A two-byte source, so 50000 fits; doubled, it becomes 100000.
    int sourceRaw = 50000;
    source->SetDataLength(2);
    source->InitData(&sourceRaw);

    Apply(*speed, EngineSpeed());
    // Index 2 replaces coefficient B, so the speed becomes 100000 / raw, and raw 50 gives 2000.
    speed->SetExtCoeff(2, source);
    speed->SetTransformation(2, twice);

    double a = 0, b = 0, c = 0, d = 0;
    speed->GetFormulaCoefficients(&a, &b, &c, &d);
    EXPECT_DOUBLE_EQ(a, 0);
    EXPECT_DOUBLE_EQ(b, 100000);
    EXPECT_DOUBLE_EQ(c, 1);
    EXPECT_DOUBLE_EQ(d, 0);
    EXPECT_DOUBLE_EQ(speed->ConvertValueToUser(50), 2000);
}

TEST(ExternalCoefficient, FailingTransformKeepsTheSourceValue)
{
    TComponent owner(nullptr);
    auto* source = MakeOwned<TQorNumber>(&owner);
    auto* target = MakeOwned<TQorNumber>(&owner);
    auto* divideByZero = MakeOwned<TLinearTransformation>(&owner);
    // D = 0 makes the transform fail here, so coefficient A takes the source's raw value 40
    // unchanged.
    divideByZero->SetCoeffD(0);
    int raw = 40;
    source->InitData(&raw);
    target->SetExtCoeff(1, source);
    target->SetTransformation(1, divideByZero);
    double a = 0, b = 0, c = 0, d = 0;
    target->GetFormulaCoefficients(&a, &b, &c, &d);
    EXPECT_DOUBLE_EQ(a, 40);
}

TEST(ExternalCoefficient, TransformationWithoutSourceIsNotUsed)
{
    TComponent owner(nullptr);
    auto* target = MakeOwned<TQorNumber>(&owner);
    auto* twice = MakeOwned<TLinearTransformation>(&owner);
    twice->SetCoeffA(2);
    target->SetCoeffC(3);
    // Index 3 has a transformation but no source, so C keeps its own value of 3.
    target->SetTransformation(3, twice);
    double a = 0, b = 0, c = 0, d = 0;
    target->GetFormulaCoefficients(&a, &b, &c, &d);
    EXPECT_DOUBLE_EQ(c, 3);
}

TEST(LinearTransformation, TransformAndItsInverse)
{
    TLinearTransformation t(nullptr);
    t.SetCoeffA(2);
    t.SetCoeffB(1);
    t.SetCoeffC(0);
    t.SetCoeffD(4);
    double y = 0;
    // (2·3 + 1) / (0·3 + 4) = 7/4, and the inverse brings back 3; both calls return 0 on success.
    ASSERT_EQ(t.Transform(3, &y), 0);
    EXPECT_DOUBLE_EQ(y, 7.0 / 4);
    double x = 0;
    ASSERT_EQ(t.AntiTransform(y, &x), 0);
    EXPECT_DOUBLE_EQ(x, 3);
}

TEST(LinearTransformation, ZeroDenominatorFailsAndLeavesTheOutput)
{
    TLinearTransformation t(nullptr);
    t.SetCoeffC(1);
    t.SetCoeffD(-2);
    double out = 99;
    // C·2 + D = 0 makes the transform fail. With A and C both 0, the inverse denominator A - C·y
    // is zero too. Either way, out keeps 99.
    EXPECT_NE(t.Transform(2, &out), 0);
    EXPECT_EQ(out, 99);
    t.SetCoeffA(0);
    t.SetCoeffC(0);
    EXPECT_NE(t.AntiTransform(5, &out), 0);
    EXPECT_EQ(out, 99);
}

TEST(ConversionTable, OperationsStayInsideTheRows)
{
    TQorNumber n(nullptr);
    EXPECT_FALSE(n.HasConversionTable());
    // Without a table, the getter returns 0 and the setter creates nothing.
    EXPECT_EQ(n.GetEcuTableValue(0), 0.0);
    n.SetEcuTableValue(0, 5);
    EXPECT_FALSE(n.HasConversionTable());

    const double ecu[] = {5, 132};
    const double user[] = {0, 1};
    n.SetConversionTable(ecu, user, 2);
    ASSERT_TRUE(n.HasConversionTable());
    EXPECT_EQ(n.ConversionTableCount(), 2);
    EXPECT_EQ(n.GetEcuTableValue(1), 132);
    EXPECT_EQ(n.GetUserTableValue(1), 1);
    // Indexes outside 0 to count - 1 read as 0, and writes to them are ignored, as index 2 shows.
    EXPECT_EQ(n.GetUserTableValue(2), 0.0);
    EXPECT_EQ(n.GetUserTableValue(-1), 0.0);
    n.SetEcuTableValue(1, 140);
    n.SetUserTableValue(0, 7);
    n.SetUserTableValue(2, 9);
    EXPECT_EQ(n.GetEcuTableValue(1), 140);
    EXPECT_EQ(n.GetUserTableValue(0), 7);

    n.DeleteConversionTable();
    EXPECT_FALSE(n.HasConversionTable());
    EXPECT_EQ(n.ConversionTableCount(), 0);
    n.SetTransformationType(ttTabled);
    // After the table is deleted, a tabled conversion finds nothing and gives the no-match
    // sentinel.
    EXPECT_EQ(n.ConvertValueToUser(140), -10000001.0);
}

TEST(ConversionTable, NegativeCountLeavesNoTable)
{
    TQorNumber n(nullptr);
    const double column[] = {1};
    n.SetConversionTable(column, column, 1);
    // A negative count removes the existing one-row table rather than keeping it.
    n.SetConversionTable(column, column, -1);
    EXPECT_FALSE(n.HasConversionTable());
}

TEST(PacketValue, ByteAndWordBySign)
{
    TQorNumber n(nullptr);
    const unsigned char word[] = {0x38, 0xFF};
    // Length 1 uses only the first byte, 0x38, whatever the sign. Length 2 reads little-endian
    // 0xFF38, which is -200 signed and 65336 unsigned.
    EXPECT_DOUBLE_EQ(n.GetUserValueFromPacket(word), 0x38);
    n.SetDataSigned(true);
    EXPECT_DOUBLE_EQ(n.GetUserValueFromPacket(word), 0x38);
    n.SetDataLength(2);
    EXPECT_DOUBLE_EQ(n.GetUserValueFromPacket(word), -200);
    n.SetDataSigned(false);
    EXPECT_DOUBLE_EQ(n.GetUserValueFromPacket(word), 0xFF38);
}

} // namespace
