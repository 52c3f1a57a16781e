// The 10-byte extended numbers of the binary stored form.
#include "platform/Extended80.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Packs the 10 bytes in little-endian order. Bytes 0 to 7 hold the 64-bit mantissa, low byte
// first, and bytes 8 and 9 hold the sign-and-exponent word, low byte first. For example, 1.0 is
// mantissa 0x8000000000000000 with word 0x3FFF, giving e[7] = 0x80, e[8] = 0xFF and e[9] = 0x3F.
TExtended80 Make(std::uint64_t mantissa, std::uint16_t signAndExponent)
{
    TExtended80 e{};
    for (std::size_t i = 0; i < 8; ++i)
        e[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    e[8] = static_cast<std::uint8_t>(signAndExponent & 0xFF);
    e[9] = static_cast<std::uint8_t>(signAndExponent >> 8);
    return e;
}

// A double paired with the extended encoding it must map to. In the nonzero cases below the
// mantissa carries the integer bit explicitly in bit 63.
struct TEncoding {
    double value;
    std::uint64_t mantissa;
    std::uint16_t signAndExponent;
};

// gtest prints a failing parameter through this overload, so a failure shows the double rather
// than the struct's raw bytes.
void PrintTo(const TEncoding& e, std::ostream* os)
{
    *os << e.value;
}

class ExtendedEncoding : public testing::TestWithParam<TEncoding> {};

// Checks both directions. The comparison goes through bit_cast so that 0.0 and -0.0 count as
// different, which a plain == would not do.
TEST_P(ExtendedEncoding, MatchesTheX87Layout)
{
    const TExtended80 expected = Make(GetParam().mantissa, GetParam().signAndExponent);
    EXPECT_EQ(DoubleToExtended(GetParam().value), expected);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(expected)),
              std::bit_cast<std::uint64_t>(GetParam().value));
}

// Worked cases. -2.0 sets the sign bit 0x8000 on top of exponent 16383 + 1 = 0x4000. 1275 is
// binary 10011111011, which is 1.0011111011 x 2^10, so the exponent is 16383 + 10 = 0x4009 and the
// top mantissa bits read 1001 1111 0110 = 0x9F6. denorm_min becomes a normal extended number with
// exponent 16383 - 1074. max has 53 significant ones, so bits 63 down to 11 are set, giving
// 0x...F800.
INSTANTIATE_TEST_SUITE_P(
    Values, ExtendedEncoding,
    testing::Values(TEncoding{1.0, 0x8000000000000000u, 0x3FFF}, TEncoding{-2.0, 0x8000000000000000u, 0xC000},
                    TEncoding{0.5, 0x8000000000000000u, 0x3FFE}, TEncoding{1275.0, 0x9F60000000000000u, 0x4009},
                    TEncoding{0.0, 0, 0}, TEncoding{-0.0, 0, 0x8000},
                    TEncoding{std::numeric_limits<double>::infinity(), 0x8000000000000000u, 0x7FFF},
                    TEncoding{std::numeric_limits<double>::denorm_min(), 0x8000000000000000u, 16383 - 1074},
                    TEncoding{std::numeric_limits<double>::max(), 0xFFFFFFFFFFFFF800u, 16383 + 1023}));

// The random bit patterns cover every class of double, including subnormals, infinities and NaNs.
// A NaN only has to stay a NaN; its bits are not compared. The fixed seed makes every run draw the
// same inputs.
TEST(Extended, EveryDoubleComesBackUnchanged)
{
    std::mt19937_64 random(418);
    for (int i = 0; i < 100000; ++i) {
        const double d = std::bit_cast<double>(random());
        const double back = ExtendedToDouble(DoubleToExtended(d));
        if (std::isnan(d))
            EXPECT_TRUE(std::isnan(back));
        else
            ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << d;
    }
}

// An extended encoding paired with the double it must round to.
struct TRounding {
    const char* name;
    std::uint64_t mantissa;
    std::uint16_t signAndExponent;
    double expected;
};

void PrintTo(const TRounding& r, std::ostream* os)
{
    *os << r.name;
}

class ExtendedRounding : public testing::TestWithParam<TRounding> {};

TEST_P(ExtendedRounding, IsToNearestEven)
{
    EXPECT_EQ(ExtendedToDouble(Make(GetParam().mantissa, GetParam().signAndExponent)), GetParam().expected);
}

// A double keeps mantissa bits 63 to 11 and drops bits 10 to 0, so 0x400 is exactly half a unit in
// the last place. 0x...400 is a tie whose kept bit 11 is 0, so it stays at 1.0. 0x...C00 is a tie
// with bit 11 set, so it rounds up to 1 + 2^-51. 0x...FC00 carries out into the exponent and gives
// 2.0. 2^-1075 is half of denorm_min and ties to zero, while 1.5 x 2^-1075 rounds up to
// denorm_min.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedRounding,
    testing::Values(TRounding{"HalfUlpTiesToEvenDown", 0x8000000000000400u, 0x3FFF, 1.0},
                    TRounding{"HalfUlpTiesToEvenUp", 0x8000000000000C00u, 0x3FFF, 1.0 + 0x1p-51},
                    TRounding{"AboveHalfUlpRoundsUp", 0x8000000000000401u, 0x3FFF, 1.0 + 0x1p-52},
                    TRounding{"CarryIntoTheExponent", 0xFFFFFFFFFFFFFC00u, 0x3FFF, 2.0},
                    TRounding{"Overflow", 0x8000000000000000u, 0x7FFE, std::numeric_limits<double>::infinity()},
                    TRounding{"NegativeOverflow", 0x8000000000000000u, 0xFFFE,
                              -std::numeric_limits<double>::infinity()},
                    TRounding{"BelowHalfTheSmallestSubnormal", 0x8000000000000000u, 16383 - 1076, 0.0},
                    TRounding{"HalfTheSmallestSubnormalTiesToZero", 0x8000000000000000u, 16383 - 1075, 0.0},
                    TRounding{"AboveHalfTheSmallestSubnormal", 0xC000000000000000u, 16383 - 1075,
                              std::numeric_limits<double>::denorm_min()},
                    TRounding{"SubnormalRoundsToTheSmallestNormal", 0xFFFFFFFFFFFFFFFFu, 16383 - 1023,
                              std::numeric_limits<double>::min()},
                    TRounding{"ExtendedDenormalIsZero", 0x0000000000000001u, 0, 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Extended, NotANumberStaysNotANumber)
{
    // Exponent 0x7FFF with bits set below the integer bit decodes to a NaN.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Make(0xC000000000000000u, 0x7FFF))));
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::numeric_limits<double>::quiet_NaN()))));
}

// Where the compiler's long double is the x87 format itself, the processor's
// own conversion is the reference.
TEST(Extended, AgreesWithTheProcessor)
{
    // A 64-bit significand identifies the 80-bit x87 format. Only there can the bytes be copied
    // into a long double directly.
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the x87 extended format here";
    } else {
        std::mt19937_64 random(4189);
        // Exponents range about 1100 on either side of the bias. This goes past the double's
        // normal range and its subnormal floor of 2^-1074, so overflow, subnormal results and
        // underflow to zero all occur.
        std::uniform_int_distribution<int> exponent(16383 - 1100, 16383 + 1100);
        for (int i = 0; i < 100000; ++i) {
            // Setting bit 63 makes every sample a normal extended number. Bit 15 of the top word
            // carries a random sign.
            std::uint64_t mantissa = random() | 0x8000000000000000u;
            auto top = static_cast<std::uint16_t>(exponent(random) | ((random() & 1) << 15));
            // Every seventh sample clears bits 11 to 0 and then restores only random bits 11 and
            // 10. The dropped bits are then zero or exactly half, which makes ties frequent for
            // normal results.
            if (i % 7 == 0)
                mantissa &= 0xFFFFFFFFFFFFF000u | (random() & 0xC00u);
            const TExtended80 e = Make(mantissa, top);
            long double hardware = 0;
            // The bytes land in the long double in the same order that Make writes them. Bytes
            // past the tenth stay at the zero they were given.
            std::memcpy(&hardware, e.data(), e.size());
            ASSERT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(e)),
                      std::bit_cast<std::uint64_t>(static_cast<double>(hardware)))
                << std::hex << mantissa << " " << top;
        }
    }
}

} // namespace
