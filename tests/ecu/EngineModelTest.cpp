// The engine model behind the packet, as a pure function of time and EEPROM.
#include "EcuMemory.h"
#include "TEngineModel.h"

#include <gtest/gtest.h>

namespace {

using SerQor::FactoryEeprom;
using SerQor::TEepromBytes;
using SerQor::TEngineModel;

// Fixed points in the model's cycle. The packet speed cases show 850 rpm at 5000 ms and 4000 rpm
// at 16000 ms. The tests here use 5000 ms as idle, 16000 ms as full throttle and 18100 ms as
// deceleration.
constexpr std::uint32_t IdleMs = 5000;
constexpr std::uint32_t HighMs = 16000;
constexpr std::uint32_t DeceleratingMs = 18100;

TEST(EngineModel, EveryByteStaysInItsRangeOverACycle)
{
    const TEepromBytes& e = FactoryEeprom();
    // Samples the whole cycle every 10 ms, so every phase of the model is visited.
    for (std::uint32_t t = 0; t < TEngineModel::CycleMs; t += 10) {
        const auto p = TEngineModel::Sample(t, e);
        const double rpm = TEngineModel::Rpm(t);
        ASSERT_EQ(p[0], TEngineModel::PeriodCount(rpm, 4)) << t;
        // Counts are capped at 255 (300 rpm would give 390), so this requires that the model,
        // while running, is never slow enough to reach the cap: 255 must mean a stopped engine
        // only.
        ASSERT_EQ(p[0] == 255, rpm == 0) << t;
        // Byte 208 is the lower limit and byte 207 the upper limit of the actuator byte p[4].
        ASSERT_GE(p[4], e[208]) << t;
        ASSERT_LE(p[4], e[207]) << t;
        // Byte 5 of the packet carries byte 168 unchanged at every time. ActuatorPositions calls
        // that byte the fixed default.
        ASSERT_EQ(p[5], e[168]);
        ASSERT_LE(p[6], 2) << t;
        ASSERT_LE(p[7], 3) << t;
    }
}

TEST(EngineModel, SameTimeSameSettingsSamePacket)
{
    TEepromBytes e = FactoryEeprom();
    EXPECT_EQ(TEngineModel::Sample(12345, e), TEngineModel::Sample(12345, e));
    // The low three bits of byte 163 select the ignition type (see the packet speed test), so 0x43
    // turns type 4 into type 3. With coefficients 117000 and 58500, the same speed then gives a
    // different count.
    e[163] = 0x43;
    EXPECT_NE(TEngineModel::Sample(12345, e)[0], TEngineModel::Sample(12345, FactoryEeprom())[0]);
}

struct TPeriodCase {
    int ignitionType;
    double rpm;
    int count;

    friend void PrintTo(const TPeriodCase& c, std::ostream* os)
    {
        *os << "type " << c.ignitionType << " at " << c.rpm << " rpm";
    }
};

class EngineModelPeriod : public ::testing::TestWithParam<TPeriodCase> {};

TEST_P(EngineModelPeriod, CountIsTheCoefficientOverTheSpeed)
{
    // The count is lround(coefficient / rpm), capped at 255, and 0 rpm gives 255.
    EXPECT_EQ(TEngineModel::PeriodCount(GetParam().rpm, GetParam().ignitionType), GetParam().count);
}

// Worked cases: type 0 at 850 rpm is 117000 / 850 = 137.6, rounded to 138. Type 2 at 4000 rpm is
// 78000 / 4000 = 19.5, rounded up to 20. Type 0 at 300 rpm would be 390, capped at 255.
INSTANTIATE_TEST_SUITE_P(Counts, EngineModelPeriod,
                         ::testing::Values(TPeriodCase{0, 850, 138}, TPeriodCase{4, 1500, 78}, TPeriodCase{1, 4000, 23},
                                           TPeriodCase{2, 4000, 20}, TPeriodCase{6, 850, 92}, TPeriodCase{3, 850, 69},
                                           TPeriodCase{5, 1000, 117}, TPeriodCase{7, 1000, 117},
                                           TPeriodCase{0, 0, 255}, TPeriodCase{0, 300, 255}, TPeriodCase{3, 100000, 1}));

TEST(EngineModel, LambdaSwitchesAboutOnceASecond)
{
    const TEepromBytes& e = FactoryEeprom();
    int richToLean = 0;
    // Band 2 counts as rich, and each fall from 2 to a lower band counts as one rich-to-lean
    // switch.
    int previous = TEngineModel::Sample(2000, e)[6];
    for (std::uint32_t t = 2000; t < 12000; t += 10) {
        const auto p = TEngineModel::Sample(t, e);
        if (previous == 2 && p[6] < 2)
            ++richToLean;
        previous = p[6];
        ASSERT_LE(p[1], 51) << "a 0-1 V probe";
    }
    // Ten seconds are sampled (2000 to 12000 ms), so 9 to 11 switches means about one per second.
    EXPECT_GE(richToLean, 9);
    EXPECT_LE(richToLean, 11);
}

TEST(EngineModel, CoolantWarmsAcrossTheTable)
{
    const TEepromBytes& e = FactoryEeprom();
    EXPECT_EQ(TEngineModel::Sample(0, e)[8], TEngineModel::TemperatureByte(15));
    // Starts at the largest byte value so the first sample always passes.
    int previous = 255;
    for (std::uint32_t t = 0; t < 200000; t += 1000) {
        const int byte = TEngineModel::Sample(t, e)[8];
        EXPECT_LE(byte, previous) << "warmer reads lower: the thermistor's ratio falls";
        previous = byte;
    }
    // The last sample, at 199000 ms, must already read 90 degrees, so the warm-up ends within that
    // time.
    EXPECT_EQ(previous, TEngineModel::TemperatureByte(90));
    EXPECT_EQ(TEngineModel::TemperatureByte(25), 128) << "ratio 1.0, the changeover default";
    EXPECT_GT(TEngineModel::TemperatureByte(15), TEngineModel::TemperatureByte(90));
}

TEST(EngineModel, ThrottleBandFollowsTheThrottle)
{
    const TEepromBytes& e = FactoryEeprom();
    EXPECT_EQ(TEngineModel::Sample(IdleMs, e)[7], 0);
    EXPECT_EQ(TEngineModel::Sample(HighMs, e)[7], 3);
    // Records which bands appear while the throttle moves between 12000 and 15000 ms. All three
    // nonzero bands must show up.
    bool seen[4] = {};
    for (std::uint32_t t = 12000; t < 15000; t += 10)
        seen[TEngineModel::Sample(t, e)[7]] = true;
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
    EXPECT_EQ(TEngineModel::Sample(IdleMs, e)[2], TEngineModel::Sample(IdleMs, e)[3]) << "idle at the minimum";
}

TEST(EngineModel, ReversedThrottleSensorMirrorsTheVoltage)
{
    TEepromBytes reversed = FactoryEeprom();
    // Sets only bit 5 of byte 164 and clears every other bit of that byte.
    reversed[164] = 1 << 5;
    for (std::uint32_t t : {IdleMs, 13000u, HighMs}) {
        const int normal = TEngineModel::Sample(t, FactoryEeprom())[2];
        // The tolerance of 1 allows for rounding of the mirrored voltage.
        EXPECT_NEAR(TEngineModel::Sample(t, reversed)[2], 255 - normal, 1) << t;
    }
}

TEST(EngineModel, ActuatorPositions)
{
    TEepromBytes e = FactoryEeprom();
    // With bits 0x01 and 0x04 of byte 162 set, the actuator takes byte 167 at full throttle and
    // byte 206 while decelerating. At idle it must differ from the cut-off value.
    e[162] = 0x01 | 0x04;
    e[167] = 180;
    e[206] = 60;
    EXPECT_EQ(TEngineModel::Sample(HighMs, e)[4], 180) << "full throttle";
    EXPECT_EQ(TEngineModel::Sample(DeceleratingMs, e)[4], 60) << "cut-off above the cut-off speed";
    EXPECT_NE(TEngineModel::Sample(IdleMs, e)[4], 60);

    // Bit 0x08 alone holds the actuator at byte 168 for a full second of idle.
    e[162] = 0x08;
    for (std::uint32_t t = IdleMs; t < IdleMs + 1000; t += 50)
        EXPECT_EQ(TEngineModel::Sample(t, e)[4], e[168]) << "fixed default";

    e[162] = 0;
    // With no mode bits, the idle position is clamped into 150..160 and lands on the lower limit,
    // 150.
    e[208] = 150;
    e[207] = 160;
    EXPECT_EQ(TEngineModel::Sample(IdleMs, e)[4], 150) << "kept within the limits";
    e[208] = 200; // limits the wrong way round must not break the model
    e[207] = 100;
    // With the limits swapped, the position only has to fall between the two values.
    const int position = TEngineModel::Sample(IdleMs, e)[4];
    EXPECT_GE(position, 100);
    EXPECT_LE(position, 200);
}

} // namespace
