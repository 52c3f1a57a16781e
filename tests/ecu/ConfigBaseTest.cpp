// The resource library beside the program, and the loader's guards.
#include "platform/DynamicLibrary.h"
#include "platform/PictureResources.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr int LanguageCount = 5;

class ConfigBaseTest : public testing::Test {
protected:
    // Each test of the fixture starts from a freshly loaded library in the program's directory; a
    // failed load stops the test and prints the loader's own error text.
    void SetUp() override
    {
        ASSERT_TRUE(library.Load(ProgramDirectory() + "/ConfigBase.dll")) << library.LastError();
    }

    TDynamicLibrary library;
};

// The expected size of the pixel buffer is four bytes per pixel, computed in size_t so that width
// times height cannot overflow int; a 249 by 81 picture gives 80676 bytes.
std::size_t Bytes(const TPicture& picture)
{
    return static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height) * 4;
}

// Reads the fourth byte of the RGBA pixel at (x, y) in row-major order; for the 55-wide glyph the
// centre (27, 27) lands at index (27*55+27)*4+3 = 6051.
std::uint8_t AlphaAt(const TPicture& picture, int x, int y)
{
    return picture.Rgba[static_cast<std::size_t>((y * picture.Width + x) * 4 + 3)];
}

TEST_F(ConfigBaseTest, HoldsASquareApplicationIcon)
{
    TPicture icon;
    ASSERT_TRUE(LoadIconResource(&library, 10001, icon));
    EXPECT_EQ(icon.Width, icon.Height);
    EXPECT_GE(icon.Width, 32);
    EXPECT_EQ(icon.Rgba.size(), Bytes(icon));
}

TEST_F(ConfigBaseTest, HoldsTheAboutBoxPictureAt249By81)
{
    TPicture about;
    ASSERT_TRUE(LoadBitmapResource(&library, 10004, about));
    EXPECT_EQ(about.Width, 249);
    EXPECT_EQ(about.Height, 81);
    EXPECT_EQ(about.Rgba.size(), Bytes(about));
    EXPECT_EQ(AlphaAt(about, 0, 0), 255);
}

TEST_F(ConfigBaseTest, HoldsOneDistinctButtonGlyphPerLanguage)
{
    // Holds each glyph's pixel bytes; a failed insert means two languages share the same picture.
    std::set<std::vector<std::uint8_t>> seen;
    for (int language = 0; language < LanguageCount; ++language) {
        TPicture glyph;
        ASSERT_TRUE(LoadBitmapResource(&library, 10010 + static_cast<std::uint32_t>(language), glyph))
            << "language " << language;
        EXPECT_EQ(glyph.Width, 55);
        EXPECT_EQ(glyph.Height, 55);
        ASSERT_EQ(glyph.Rgba.size(), Bytes(glyph));
        EXPECT_EQ(AlphaAt(glyph, 0, 0), 0) << "the button shows through the corners";
        EXPECT_EQ(AlphaAt(glyph, 27, 27), 255);
        EXPECT_TRUE(seen.insert(glyph.Rgba).second) << "language " << language;
    }
}

TEST_F(ConfigBaseTest, PicturesItLacksAreNotFound)
{
    TPicture picture;
    // Width is set beforehand so the last check can show that failed loads leave the output
    // picture untouched.
    picture.Width = 7;
    // The first id past the glyph range fails, and so do the bitmap's id asked for as an icon and
    // the icon's id asked for as a bitmap.
    EXPECT_FALSE(LoadBitmapResource(&library, 10010 + LanguageCount, picture));
    EXPECT_FALSE(LoadIconResource(&library, 10004, picture));
    EXPECT_FALSE(LoadBitmapResource(&library, 10001, picture));
    EXPECT_EQ(picture.Width, 7);
}

TEST(PictureResourcesTest, NoLibraryGivesNoPicture)
{
    // An unloaded library object and a null pointer both fail instead of giving a picture, and a
    // real system library without these resources fails too.
    TDynamicLibrary none;
    TPicture picture;
    EXPECT_FALSE(LoadBitmapResource(&none, 10004, picture));
    EXPECT_FALSE(LoadIconResource(nullptr, 10001, picture));
    TDynamicLibrary noPictures;
    ASSERT_TRUE(noPictures.Load("libm.so.6"));
    EXPECT_FALSE(LoadBitmapResource(&noPictures, 10004, picture));
}

class ImplausiblePictureTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ImplausiblePictureTest, IsRefused)
{
    // Parameters 1 to 3 name pictures in the fake library that the loader must reject, and each
    // rejected load must leave the pixel buffer empty.
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(ProgramDirectory() + "/ecu_FakePictures.dll")) << library.LastError();
    TPicture picture;
    EXPECT_FALSE(LoadBitmapResource(&library, GetParam(), picture));
    EXPECT_TRUE(picture.Rgba.empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, ImplausiblePictureTest, testing::Values(1u, 2u, 3u));

TEST(PictureResourcesTest, CopiesASoundPictureOut)
{
    TPicture picture;
    {
        TDynamicLibrary library;
        ASSERT_TRUE(library.Load(ProgramDirectory() + "/ecu_FakePictures.dll")) << library.LastError();
        ASSERT_TRUE(LoadBitmapResource(&library, 4, picture));
    }
    EXPECT_EQ(picture.Width, 2);
    EXPECT_EQ(picture.Height, 1);
    EXPECT_EQ(picture.Rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

} // namespace
