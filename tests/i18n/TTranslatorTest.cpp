/*
 * Tests TTranslator against fake language libraries beside the test program. In these libraries,
 * text id reads "T" followed by the id, so each expected string names the resource that was
 * served. A library holds LanguageCount blocks of StringsPerLanguage texts, and text n of language
 * L is resource L * texts + n. The tests cover the defaults, loading, reloading on rename,
 * unloading, the range checks, the OnMissingString handler, the 254-character cut, the 8-bit
 * loader and the count exports.
 */
#include "i18n/TTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The libraries are named by their path, as the main window names the real
// one: a bare name would depend on how the loader searches.
std::string Beside(const std::string& name)
{
    return ProgramDirectory() + "/" + name;
}

const std::string ThreeLanguages = Beside("i18n_Lang3x200.dll"); // 3 languages of 200 texts
const std::string TwoLanguages = Beside("i18n_Lang2x200.dll");

// Builds the text the fake library serves for resource id: "T" followed by the decimal digits,
// each ASCII digit widened to one char16_t, so Resource(155) is u"T155".
std::u16string Resource(int id)
{
    std::u16string text = u"T";
    for (const char c : std::to_string(id))
        text += static_cast<char16_t>(c);
    return text;
}

// Before any library is loaded there is one language of one text, language 0 is current, and the
// Unicode loader is in use.
TEST(TranslatorTest, StartsWithOneLanguageOfOneTextAndNoLibrary)
{
    TTranslator translator(nullptr);
    EXPECT_TRUE(translator.IsUnicode());
    EXPECT_FALSE(translator.LanguagesLoaded());
    EXPECT_EQ(translator.LanguageCount(), 1);
    EXPECT_EQ(translator.StringsPerLanguage(), 1);
    EXPECT_EQ(translator.Language(), 0);
}

TEST(TranslatorTest, WithoutALibraryEveryTextIsMissing)
{
    TTranslator translator(nullptr);
    translator.SetDllName("Dizionario\\NoSuchLanguages.dll");
    EXPECT_FALSE(translator.LoadLanguages());
    EXPECT_EQ(translator.LanguageCount(), 1);
    EXPECT_EQ(translator.GetText(1), u"");
    EXPECT_EQ(translator.GetLanguageName(0), u"");

    std::vector<int> asked;
    // The handler gets the translator as sender, the number asked for and an empty text it may
    // fill. The name of language 0 is asked for as number 0, as the second entry shows.
    translator.OnMissingString = [&](TComponent* sender, int n, WideString& text) {
        EXPECT_EQ(sender, &translator);
        EXPECT_TRUE(text.empty());
        asked.push_back(n);
        text = u"?";
    };
    EXPECT_EQ(translator.GetText(16), u"?");
    EXPECT_EQ(translator.GetLanguageName(0), u"?");
    EXPECT_EQ(asked, (std::vector<int>{16, 0}));
}

// Language 2, text 5 is resource 2 * 200 + 5 = 405, so "T405". A language's name is its text 0, so
// language 1 is named by resource 200.
TEST(TranslatorTest, ServesTextNOfLanguageLFromResourceLTimesTextsPlusN)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    EXPECT_EQ(translator.LanguageCount(), 3);
    EXPECT_EQ(translator.StringsPerLanguage(), 200);

    EXPECT_EQ(translator.GetText(5), u"T5");
    translator.SetLanguage(2);
    EXPECT_EQ(translator.GetText(5), u"T405");
    EXPECT_EQ(translator.GetLanguageName(1), u"T200");
    EXPECT_EQ(translator.GetLanguageName(2), u"T400");
}

class LanguageOutOfRangeTest : public testing::TestWithParam<int> {};

TEST_P(LanguageOutOfRangeTest, IsIgnored)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    translator.SetLanguage(1);
    // An index outside 0 to LanguageCount - 1 is dropped and language 1 stays, so text 5 is still
    // resource 1 * 200 + 5.
    translator.SetLanguage(GetParam());
    EXPECT_EQ(translator.Language(), 1);
    EXPECT_EQ(translator.GetText(5), u"T205");
}

TEST_P(LanguageOutOfRangeTest, HasNoName)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    int asked = -1;
    // The handler leaves the text empty, so an empty result shows no resource was read; the number
    // passed is 0 whatever the index.
    translator.OnMissingString = [&](TComponent*, int n, WideString&) { asked = n; };
    EXPECT_EQ(translator.GetLanguageName(GetParam()), u"");
    EXPECT_EQ(asked, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageOutOfRangeTest, testing::Values(-1, 3, 127, 1000));

TEST(TranslatorTest, ReloadingFewerLanguagesMovesToTheLastOne)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    translator.SetLanguage(2);

    translator.SetDllName(TwoLanguages); // reloads at once: a library is loaded
    EXPECT_TRUE(translator.LanguagesLoaded());
    EXPECT_EQ(translator.LanguageCount(), 2);
    // The reload moves the current language to the new last one, 1, so text 5 becomes resource 1 *
    // 200 + 5.
    EXPECT_EQ(translator.Language(), 1);
    EXPECT_EQ(translator.GetText(5), u"T205");
}

TEST(TranslatorTest, RenamingWithoutALoadedLibraryLoadsNothing)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    EXPECT_FALSE(translator.LanguagesLoaded());
    EXPECT_EQ(translator.GetText(5), u"");
}

TEST(TranslatorTest, UnloadingLeavesTextsMissing)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    translator.UnloadLanguages();
    EXPECT_FALSE(translator.LanguagesLoaded());
    EXPECT_EQ(translator.GetText(5), u"");
}

TEST(TranslatorTest, MissingAndEmptyTextsAskForTheTextNumber)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    translator.SetLanguage(2);
    std::vector<int> asked;
    translator.OnMissingString = [&](TComponent*, int n, WideString& text) {
        asked.push_back(n);
        text = u"missing";
    };
    // The fake library serves every language's text 7 as null and text 8 as empty. Language 2
    // reads them from resources 407 and 408, and both reach the handler with the number the caller
    // gave, as does a negative one.
    EXPECT_EQ(translator.GetText(7), u"missing");
    EXPECT_EQ(translator.GetText(8), u"missing");
    EXPECT_EQ(translator.GetText(-1000), u"missing");
    EXPECT_EQ(asked, (std::vector<int>{7, 8, -1000}));
}

TEST(TranslatorTest, ANumberBeyondTheLanguagesTextsIsMissingNotAnotherLanguagesText)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    translator.SetLanguage(1);
    std::vector<int> asked;
    translator.OnMissingString = [&](TComponent*, int n, WideString& text) {
        asked.push_back(n);
        text = u"built-in";
    };
    // Language 1 holds resources 200 to 399. Text 200 would land on resource 400, the first text
    // of language 2, and -1 on resource 199, the last of language 0, so both go to the handler
    // instead.
    EXPECT_EQ(translator.GetText(199), u"T399");
    EXPECT_EQ(translator.GetText(200), u"built-in");
    EXPECT_EQ(translator.GetText(-1), u"built-in");
    EXPECT_EQ(asked, (std::vector<int>{200, -1}));
}

TEST(TranslatorTest, LongTextsAreCutTo254Characters)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    // The fake serves 300 characters for texts 9 and 10; both come back cut to 254.
    EXPECT_EQ(translator.GetText(9), std::u16string(254, u'a'));
    EXPECT_EQ(translator.GetText(10), std::u16string(254, u'\u00E8'));
}

// The 8-bit loader counts bytes, so a text of two-byte characters comes
// through it half as long: that tells the two paths apart.
TEST(TranslatorTest, WithoutUnicodeTextsComeThroughTheEightBitLoader)
{
    TTranslator translator(nullptr);
    translator.SetDllName(ThreeLanguages);
    ASSERT_TRUE(translator.LoadLanguages());
    translator.SetIsUnicode(false);
    // 254 bytes of two-byte characters make 127 characters; the ASCII text 5 reads the same on
    // both paths.
    EXPECT_EQ(translator.GetText(10), std::u16string(127, u'\u00E8'));
    EXPECT_EQ(translator.GetText(5), u"T5");
    translator.SetIsUnicode(true);
    EXPECT_EQ(translator.GetText(10), std::u16string(254, u'\u00E8'));
}

struct CountCase {
    const char* library;
    bool loads;
    int languages;
    int texts;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.library;
}

class LanguageCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(LanguageCountTest, ComesFromTheCountExportsOrFallsBackToOne)
{
    TTranslator translator(nullptr);
    // An empty name is passed as it is, not joined to the program directory, so that case loads
    // nothing.
    translator.SetDllName(std::string(GetParam().library).empty() ? "" : Beside(GetParam().library));
    EXPECT_EQ(translator.LoadLanguages(), GetParam().loads);
    EXPECT_EQ(translator.LanguageCount(), GetParam().languages);
    EXPECT_EQ(translator.StringsPerLanguage(), GetParam().texts);
    translator.SetLanguage(translator.LanguageCount() - 1);
    // The last language's text 5. For the low-byte library, with 4 languages of 50 texts, that is
    // 3 * 50 + 5 = 155, so "T155".
    const int id = (translator.LanguageCount() - 1) * translator.StringsPerLanguage() + 5;
    EXPECT_EQ(translator.GetText(5), GetParam().loads ? Resource(id) : u"");
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, LanguageCountTest,
    testing::Values(CountCase{"i18n_Lang3x200.dll", true, 3, 200},
                    CountCase{"i18n_LangNoCounts.dll", true, 1, 1},
                    // only the low byte of the language count is read
                    CountCase{"i18n_LangLowByte.dll", true, 4, 50},
                    // a count below 1 (200 read as a signed byte, -5 texts) is nonsense
                    CountCase{"i18n_LangBadCounts.dll", true, 1, 1},
                    CountCase{"", false, 1, 1}));

} // namespace
