/*
 * Tests LoadStringA and LoadStringW against a test resource library loaded from the program
 * directory. Each helper fills its 400-unit buffer with '?' before the call. Checking that the
 * unit at the returned length is a terminator therefore proves the call wrote one, and the
 * returned length decides how much text is compared. The cases cover plain copying, missing ids,
 * cutting to the buffer, keeping characters whole, and null or unloaded inputs.
 */
#include "platform/StringResources.h"

#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class StringResourcesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Load(ProgramDirectory() + "/i18n_Lang3x200.dll")) << library.LastError(); }

    std::string LoadA(std::uint32_t id, int bufferMax)
    {
        narrow.fill('?');
        const int length = LoadStringA(&library, id, narrow.data(), bufferMax);
        EXPECT_EQ(narrow[static_cast<std::size_t>(length)], '\0');
        return std::string(narrow.data(), static_cast<std::size_t>(length));
    }

    std::u16string LoadW(std::uint32_t id, int bufferMax)
    {
        wide.fill(u'?');
        const int length = LoadStringW(&library, id, wide.data(), bufferMax);
        EXPECT_EQ(wide[static_cast<std::size_t>(length)], u'\0');
        return std::u16string(wide.data(), static_cast<std::size_t>(length));
    }

    TDynamicLibrary library;
    std::array<char, 400> narrow{};
    std::array<char16_t, 400> wide{};
};

TEST_F(StringResourcesTest, CopiesTheTextOfTheResourceId)
{
    EXPECT_EQ(LoadA(405, 255), "T405");
    EXPECT_EQ(LoadW(405, 255), u"T405");
}

TEST_F(StringResourcesTest, MissingAndEmptyTextsGiveNothing)
{
    EXPECT_EQ(LoadA(7, 255), "");
    EXPECT_EQ(LoadW(207, 255), u"");
    EXPECT_EQ(LoadA(8, 255), "");
    EXPECT_EQ(LoadW(8, 255), u"");
}

TEST_F(StringResourcesTest, CutsToTheBufferLeavingRoomForTheTerminator)
{
    // A buffer of 4 holds three units and the terminator, so "T405" becomes "T40".
    EXPECT_EQ(LoadA(405, 4), "T40");
    EXPECT_EQ(LoadW(405, 4), u"T40");
    EXPECT_EQ(LoadA(405, 1), "");
    EXPECT_EQ(LoadW(405, 1), u"");
    // 254 units plus the terminator exactly fill a buffer of 255.
    EXPECT_EQ(LoadA(9, 255), std::string(254, 'a'));
    EXPECT_EQ(LoadW(9, 255), std::u16string(254, u'a'));
}

TEST_F(StringResourcesTest, NeverCutsACharacterInTwo)
{
    // Each character of text 10 takes two UTF-8 bytes but one UTF-16 unit. A 4-unit buffer
    // therefore holds one such character in UTF-8 and three in UTF-16, plus the terminator.
    EXPECT_EQ(LoadA(10, 4), "\xC3\xA8");
    EXPECT_EQ(LoadW(10, 4), u"\u00E8\u00E8\u00E8");
    EXPECT_EQ(LoadA(11, 4), "a");
    // Text 11's second character needs a surrogate pair. With 3 units only "a" and the terminator
    // fit, while 4 units also fit the pair; its four UTF-8 bytes never fit in 4.
    EXPECT_EQ(LoadW(11, 3), u"a");
    EXPECT_EQ(LoadW(11, 4), u"a\U0001F600");
}

TEST_F(StringResourcesTest, NoLibraryOrNoBufferGivesNothing)
{
    char narrowByte = 'x';
    char16_t wideUnit = u'x';
    // A zero-size buffer is left untouched.
    EXPECT_EQ(LoadStringA(&library, 405, &narrowByte, 0), 0);
    EXPECT_EQ(narrowByte, 'x');
    EXPECT_EQ(LoadStringW(&library, 405, nullptr, 10), 0);
    EXPECT_EQ(LoadStringA(nullptr, 405, &narrowByte, 1), 0);
    library.Unload();
    // After Unload nothing is copied, but a one-unit buffer still gets a terminator.
    EXPECT_EQ(LoadStringW(&library, 405, &wideUnit, 1), 0);
    EXPECT_EQ(wideUnit, u'\0');
}

} // namespace
