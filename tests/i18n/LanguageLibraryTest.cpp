// The language library that ships beside the program.
#include "i18n/TTranslator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

constexpr int LanguageCount = 5;
// Texts 0 through 97 must therefore exist in every language.
constexpr int LastText = 97; // the highest text number the windows use

class LanguageLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The library name keeps a Windows backslash, and the translator must still find the file
        // under the program's directory.
        translator.SetDllName(ProgramDirectory() + "/Dizionario\\Languages.dll");
        ASSERT_TRUE(translator.LoadLanguages());
    }

    std::string Text(int language, int n)
    {
        translator.SetLanguage(language);
        return WideToUtf8(translator.GetText(n));
    }

    TTranslator translator{nullptr};
};

// The relative Windows-style name alone, without the program directory, must also load.
TEST(LanguageLibraryPathTest, TheWindowsNameIsFoundFromTheProgramsFolder)
{
    TTranslator translator(nullptr);
    translator.SetDllName("Dizionario\\Languages.dll");
    EXPECT_TRUE(translator.LoadLanguages());
}

TEST_F(LanguageLibraryTest, HoldsFiveLanguages)
{
    EXPECT_EQ(translator.LanguageCount(), LanguageCount);
    // There are more strings per language than the highest number used, so text 97 exists in each
    // language.
    EXPECT_GT(translator.StringsPerLanguage(), LastText);
}

TEST_F(LanguageLibraryTest, EveryLanguageHasEveryTextTheWindowsUse)
{
    for (int language = 0; language < LanguageCount; ++language)
        for (int n = 0; n <= LastText; ++n)
            EXPECT_FALSE(Text(language, n).empty()) << "language " << language << ", text " << n;
}

TEST_F(LanguageLibraryTest, EveryTextComesWholeThroughTheEightBitLoaderToo)
{
    for (int language = 0; language < LanguageCount; ++language)
        for (int n = 0; n <= LastText; ++n) {
            // Each text is read once through the Unicode loader and once through the eight-bit
            // one, both converted to UTF-8, and the two must match exactly.
            translator.SetIsUnicode(true);
            const std::string wide = Text(language, n);
            translator.SetIsUnicode(false);
            EXPECT_EQ(Text(language, n), wide) << "language " << language << ", text " << n;
        }
}

// The names are menu entries of one pop-up menu: each marks its own
// accelerator letter.
TEST_F(LanguageLibraryTest, LanguageNamesCarryDistinctAccelerators)
{
    std::set<char> accelerators;
    for (int language = 0; language < LanguageCount; ++language) {
        const std::string name = WideToUtf8(translator.GetLanguageName(language));
        // Text 0 of each language is that language's own name.
        EXPECT_EQ(name, Text(language, 0));
        const std::size_t amp = name.find('&');
        ASSERT_NE(amp, std::string::npos) << name;
        ASSERT_LT(amp + 1, name.size()) << name;
        // The letter after '&', lowercased, must not repeat across the five names.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[amp + 1])));
        EXPECT_TRUE(accelerators.insert(letter).second) << name;
    }
}

TEST_F(LanguageLibraryTest, LanguagesComeInTheirFixedOrder)
{
    // Index order is the same as the numbers passed to SetLanguage above. The names are compared
    // as UTF-8.
    const char* const names[LanguageCount] = {"&Italiano", "&English", "&Deutsch",
                                              "&Fran\xC3\xA7" "ais", "E&spa\xC3\xB1ol"};
    for (int language = 0; language < LanguageCount; ++language)
        EXPECT_EQ(WideToUtf8(translator.GetLanguageName(language)), names[language]);
}

// Combo-box items are user values in order, so their Italian texts must
// stay the device's own words.
TEST_F(LanguageLibraryTest, ItalianKeepsTheDevicesOwnWords)
{
    // Exact Italian strings, compared byte for byte in UTF-8.
    const std::pair<int, const char*> texts[] = {
        {2, "MENU' PRINCIPALE"}, {10, "Centralina non connessa"}, {19, "Connessione in corso. Attendere ..."},
        {27, "4 Cilindri"},      {31, "Bibobina"},                {33, "3 Cilindri"},
        {53, "Lineare 0\xC3\xB7" "5 Volt"}, {65, "0,8\xC3\xB7" "1,6 Volt"}, {69, "Circuito Aperto"},
    };
    for (const auto& [n, text] : texts)
        EXPECT_EQ(Text(0, n), text) << "text " << n;
}

} // namespace
