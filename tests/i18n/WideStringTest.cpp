/*
 * Checks that Utf8ToWide and WideToUtf8 convert well-formed texts both ways, and how each
 * direction replaces ill-formed input with replacement characters.
 */
#include "platform/WideString.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    std::string utf8;
    std::u16string wide;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << '"' << c.utf8 << '"';
}

class WideStringTest : public testing::TestWithParam<TextCase> {};

TEST_P(WideStringTest, ConvertsBothWays)
{
    EXPECT_EQ(Utf8ToWide(GetParam().utf8), GetParam().wide);
    EXPECT_EQ(WideToUtf8(GetParam().wide), GetParam().utf8);
}

// Cases cover empty and ASCII text and characters of two, three and four UTF-8 bytes; the last
// lies beyond 16 bits and so becomes a surrogate pair.
INSTANTIATE_TEST_SUITE_P(Texts, WideStringTest,
                         testing::Values(TextCase{"", u""}, TextCase{"Giri", u"Giri"},
                                         TextCase{"Lineare 0\xC3\xB7" "5 Volt", u"Lineare 0\u00F75 Volt"},
                                         TextCase{"\xE2\x82\xAC", u"\u20AC"},
                                         TextCase{"\xF0\x9F\x98\x80", u"\U0001F600"}));

struct MalformedCase {
    std::string utf8;
    std::u16string wide;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.utf8);
}

class MalformedUtf8Test : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedUtf8Test, BecomesReplacementCharacters)
{
    EXPECT_EQ(Utf8ToWide(GetParam().utf8), GetParam().wide);
}

// The expected outputs give one replacement per byte of a broken sequence, not one per sequence,
// and keep the byte that breaks it, as "x" in the last case.
INSTANTIATE_TEST_SUITE_P(Bytes, MalformedUtf8Test,
                         testing::Values(MalformedCase{"a\xFF" "b", u"a\uFFFDb"},
                                         MalformedCase{"\xC3", u"\uFFFD"},
                                         MalformedCase{"\xC0\x80", u"\uFFFD\uFFFD"},
                                         MalformedCase{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                                         MalformedCase{"\xE2\x82" "x", u"\uFFFD\uFFFDx"}));

// A surrogate with no partner, high or low, becomes the three UTF-8 bytes of the replacement
// character.
TEST(WideStringTest, LoneSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(WideToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(WideToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}

} // namespace
