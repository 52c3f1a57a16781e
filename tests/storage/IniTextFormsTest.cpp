/*
 * Tests the text forms of INI numbers. FormatIniFloat writes a double in a general form with the
 * locale's decimal separator, which SetDecimalSeparatorOverride forces here. ParseIniFloat and
 * ParseIniInteger read text back and, on refusal, return false with the output untouched. Each
 * case table lists exact spellings that are accepted or refused.
 */
#include "platform/Locale.h"
#include "storage/TCustomIniFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TFormatCase {
    double value;
    const char* withDot;
};

// Lets gtest label each case by its value; the PrintTo functions below do the same with the text.
void PrintTo(const TFormatCase& c, std::ostream* os)
{
    *os << c.value;
}

class TFormatIniFloat : public testing::TestWithParam<TFormatCase> {
protected:
    // Clears the override after every case so a separator set here does not reach later tests.
    void TearDown() override { SetDecimalSeparatorOverride('\0'); }
};

TEST_P(TFormatIniFloat, WritesGeneralFormWithLocaleSeparator)
{
    SetDecimalSeparatorOverride('.');
    EXPECT_EQ(FormatIniFloat(GetParam().value), GetParam().withDot);
    // Only the separator changes between the two runs; digits and exponent stay identical.
    SetDecimalSeparatorOverride(',');
    std::string withComma = GetParam().withDot;
    std::replace(withComma.begin(), withComma.end(), '.', ',');
    EXPECT_EQ(FormatIniFloat(GetParam().value), withComma);
}

TEST_P(TFormatIniFloat, ReadsBackWhatItWrote)
{
    for (char separator : {'.', ','}) {
        SetDecimalSeparatorOverride(separator);
        double parsed = 0;
        // Round trip in both separators. For a value of 0 the tolerance is zero, so zero must come
        // back exactly.
        ASSERT_TRUE(ParseIniFloat(FormatIniFloat(GetParam().value), parsed));
        // Fifteen digits keep a value to within a unit of the fifteenth.
        EXPECT_NEAR(parsed, GetParam().value, std::fabs(GetParam().value) * 1e-14);
    }
}

// Fifteen significant digits, trailing zeros dropped: 0.1 + 0.2 shows as 0.3 and -0.0 as 0. Fixed
// notation holds from 1E-5 up to just below 1E15. 999999999999999.9 rounds at fifteen digits to
// 1E15 and so switches to the exponent form, which has no plus sign and no leading zeros.
INSTANTIATE_TEST_SUITE_P(Values, TFormatIniFloat,
                         testing::Values(TFormatCase{0.0, "0"}, TFormatCase{-0.0, "0"},
                                         TFormatCase{1.0, "1"}, TFormatCase{-2.5, "-2.5"},
                                         TFormatCase{1500.0, "1500"}, TFormatCase{0.1 + 0.2, "0.3"},
                                         TFormatCase{2.675, "2.675"}, TFormatCase{1.0 / 3, "0.333333333333333"},
                                         TFormatCase{-2.0 / 3, "-0.666666666666667"},
                                         TFormatCase{123456789012345.0, "123456789012345"},
                                         TFormatCase{999999999999999.9, "1E15"},
                                         TFormatCase{1234567890123456.0, "1.23456789012346E15"},
                                         TFormatCase{0.00001, "0.00001"}, TFormatCase{0.0000123, "0.0000123"},
                                         TFormatCase{0.000001, "1E-6"}, TFormatCase{-1.5e-7, "-1.5E-7"},
                                         TFormatCase{1e300, "1E300"}, TFormatCase{2.5e-300, "2.5E-300"}));

// These names are refused by ParseIniFloat, so they are kept out of the round-trip table.
TEST(FormatIniFloat, NonFiniteValuesHaveNames)
{
    EXPECT_EQ(FormatIniFloat(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatIniFloat(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatIniFloat(-std::numeric_limits<double>::infinity()), "-INF");
}

struct TParseFloatCase {
    const char* text;
    bool valid;
    double value;
};

void PrintTo(const TParseFloatCase& c, std::ostream* os)
{
    *os << c.text;
}

class TParseIniFloat : public testing::TestWithParam<TParseFloatCase> {};

TEST_P(TParseIniFloat, AcceptsEitherSeparator)
{
    double value = -123;
    EXPECT_EQ(ParseIniFloat(GetParam().text, value), GetParam().valid);
    // On refusal the output keeps its -123 sentinel.
    EXPECT_EQ(value, GetParam().valid ? GetParam().value : -123);
}

// Either separator is accepted, but only once. Blanks may surround the number but not split it,
// with one sign at most and an exponent with or without sign and leading zeros. Grouping such as
// 1.000,5, names, hexadecimal and the out-of-range 1E999 are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, TParseIniFloat,
    testing::Values(TParseFloatCase{"2.5", true, 2.5}, TParseFloatCase{"2,5", true, 2.5},
                    TParseFloatCase{" -0,75 ", true, -0.75}, TParseFloatCase{"+4", true, 4},
                    TParseFloatCase{"1E-5", true, 1e-5}, TParseFloatCase{"1E-05", true, 1e-5},
                    TParseFloatCase{"1,5E15", true, 1.5e15}, TParseFloatCase{"1e+20", true, 1e20},
                    TParseFloatCase{"", false, 0}, TParseFloatCase{"   ", false, 0},
                    TParseFloatCase{"1.000,5", false, 0}, TParseFloatCase{"1,,5", false, 0},
                    TParseFloatCase{"12abc", false, 0}, TParseFloatCase{"+-1", false, 0},
                    TParseFloatCase{"+", false, 0}, TParseFloatCase{"--1", false, 0},
                    TParseFloatCase{"1 5", false, 0}, TParseFloatCase{"NAN", false, 0},
                    TParseFloatCase{"INF", false, 0}, TParseFloatCase{"1E999", false, 0},
                    TParseFloatCase{"0x10", false, 0}));

struct TParseIntegerCase {
    const char* text;
    bool valid;
    int value;
};

void PrintTo(const TParseIntegerCase& c, std::ostream* os)
{
    *os << c.text;
}

class TParseIniInteger : public testing::TestWithParam<TParseIntegerCase> {};

TEST_P(TParseIniInteger, AcceptsDecimalAndHexadecimal)
{
    int value = -123;
    EXPECT_EQ(ParseIniInteger(GetParam().text, value), GetParam().valid);
    EXPECT_EQ(value, GetParam().valid ? GetParam().value : -123);
}

// Decimal, $ hexadecimal and 0x hexadecimal are accepted, with any sign before the $, not after
// it. The range is 32-bit signed: 2147483647 and -2147483648 fit, 2147483648 does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, TParseIniInteger,
    testing::Values(TParseIntegerCase{"42", true, 42}, TParseIntegerCase{" -7 ", true, -7},
                    TParseIntegerCase{"+3", true, 3}, TParseIntegerCase{"$ff", true, 255},
                    TParseIntegerCase{"-$10", true, -16}, TParseIntegerCase{"0x7FFFFFFF", true, 2147483647},
                    TParseIntegerCase{"-2147483648", true, -2147483647 - 1},
                    TParseIntegerCase{"2147483648", false, 0}, TParseIntegerCase{"", false, 0},
                    TParseIntegerCase{"-", false, 0}, TParseIntegerCase{"$", false, 0},
                    TParseIntegerCase{"0x", false, 0}, TParseIntegerCase{"--1", false, 0},
                    TParseIntegerCase{"$-1", false, 0}, TParseIntegerCase{"1.5", false, 0},
                    TParseIntegerCase{"12 3", false, 0}, TParseIntegerCase{"99999999999999999999", false, 0}));

} // namespace
