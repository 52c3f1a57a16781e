/*
 * Tests FormatPicture, which writes a double through a picture made of 0 and # digit places, an
 * optional decimal point and literal text. Each table row runs with the decimal separator
 * overridden to a point, so results do not depend on the machine's locale, and the override is
 * cleared after each case. Two further tests cover a comma separator and the empty results.
 */
#include "platform/Locale.h"
#include "platform/PictureFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct PictureCase {
    const char* name;
    double value;
    const char* picture;
    const char* text;
};

class PictureFormatTest : public testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override { SetDecimalSeparatorOverride('.'); }
    void TearDown() override { SetDecimalSeparatorOverride('\0'); }
};

TEST_P(PictureFormatTest, Formats)
{
    EXPECT_EQ(FormatPicture(GetParam().value, GetParam().picture), GetParam().text);
}

// The rows show the expected rules. Halves round away from zero (1.005 gives 1.01, -2.5 gives -3),
// and a value that rounds to zero loses its sign. Integer digits beyond the places are kept.
// Padding zeros start at the first 0 place, so 7 in #000 gives 007, and # places after the point
// drop trailing zeros.
const PictureCase Cases[] = {
    {"VoltsRoundDown", 1.234, "0.00 V", "1.23 V"},
    {"VoltsOfZero", 0, "0.00 V", "0.00 V"},
    {"VoltsRoundHalfAwayAsTheNumberReads", 1.005, "0.00 V", "1.01 V"},
    {"DegreesRoundUp", 87.6, "##0 \xC2\xB0" "C", "88 \xC2\xB0" "C"},
    {"DegreesNegative", -12.4, "##0 \xC2\xB0" "C", "-12 \xC2\xB0" "C"},
    {"DegreesHalfAwayFromZeroBelowZero", -2.5, "##0", "-3"},
    {"NegativeThatRoundsToZeroHasNoSign", -0.4, "##0", "0"},
    {"Rpm", 2350, "###0 RPM", "2350 RPM"},
    {"RpmOfZero", 0, "###0 RPM", "0 RPM"},
    {"MoreDigitsThanPlaces", 123456, "###0 RPM", "123456 RPM"},
    {"CarryIntoANewDigit", 9.996, "0.00", "10.00"},
    {"LeadingZerosFromTheFirstZeroPlace", 7, "#000", "007"},
    {"OptionalDecimalsDropTrailingZeros", 1.5, "0.##", "1.5"},
    {"OptionalDecimalsOfAWholeNumber", 1, "0.##", "1"},
    {"NoIntegerPlaces", 0.25, "#.00", ".25"},
    {"LiteralsAroundDigits", 42, "T=#0s", "T=42s"},
};
INSTANTIATE_TEST_SUITE_P(Pictures, PictureFormatTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<PictureCase>& c) { return std::string(c.param.name); });

TEST(PictureFormat, PrintsTheLocalesSeparator)
{
    SetDecimalSeparatorOverride(',');
    EXPECT_EQ(FormatPicture(1.234, "0.00 V"), "1,23 V");
    // Reset by hand because this test has no fixture to clear the override afterwards.
    SetDecimalSeparatorOverride('\0');
}

TEST(PictureFormat, GivesNothingForAnEmptyPictureOrANonNumber)
{
    EXPECT_EQ(FormatPicture(3, ""), "");
    EXPECT_EQ(FormatPicture(std::numeric_limits<double>::quiet_NaN(), "0.00"), "");
}

} // namespace
