/*
 * Implements TTranslator: LoadLanguages loads the library and asks its exports for the language
 * count and texts per language, taking 1 for each when it cannot. GetText and GetLanguageName map
 * a language and text number to resource id language × stringsPerLanguage + n and read it through
 * LoadText. An out-of-range request or an empty text goes to DoMissingString, which lets
 * OnMissingString supply the text.
 */
#include "i18n/TTranslator.h"

#include "platform/ResourceLibraryAbi.h"
#include "platform/StringResources.h"

#include <limits>

namespace {

// The count the library reports through `fill`, or 1 when the export is
// missing. The language count travels in the low byte only, as a signed
// number; either count below 1 is nonsense and taken as 1.
int ReportedLanguageCount(TMaxLanguages fill)
{
    if (!fill)
        return 1;
    std::int32_t area = 0;
    fill(&area);
    // E.g. area 0x0103 gives low byte 3, so three languages; a low byte of 0x80 reads as -128 and
    // is taken as 1.
    const auto count = static_cast<std::int8_t>(static_cast<std::uint32_t>(area) & 0xFF);
    return count >= 1 ? count : 1;
}

int ReportedStringCount(TMaxStrings fill)
{
    if (!fill)
        return 1;
    std::int32_t count = 0;
    fill(&count);
    // Zero or negative counts become 1, keeping every id computation within one block per
    // language.
    return count >= 1 ? count : 1;
}

} // namespace

TTranslator::TTranslator(TComponent* owner) : TComponent(owner) {}

void TTranslator::SetDllName(std::string name)
{
    // The same name causes no reload.
    if (name == dllName_)
        return;
    dllName_ = std::move(name);
    if (library_.IsLoaded())
        LoadLanguages();
}

bool TTranslator::LoadLanguages()
{
    // Unloading first means a failed load leaves no library and one language of one text.
    UnloadLanguages();
    if (library_.Load(dllName_)) {
        languageCount_ = ReportedLanguageCount(library_.Function<TMaxLanguages>("_MaxLanguages"));
        stringsPerLanguage_ = ReportedStringCount(library_.Function<TMaxStrings>("_MaxStrings"));
    } else {
        languageCount_ = 1;
        stringsPerLanguage_ = 1;
    }
    // Keeps the current language in the new range, e.g. language 4 with three languages becomes 2.
    if (language_ >= languageCount_)
        language_ = languageCount_ - 1;
    return library_.IsLoaded();
}

void TTranslator::UnloadLanguages()
{
    library_.Unload();
}

void TTranslator::SetLanguage(int language)
{
    if (language >= 0 && language < languageCount_)
        language_ = language;
}

WideString TTranslator::GetText(int n)
{
    // Among several languages, a number outside one language's range would
    // name another language's text.
    if (languageCount_ > 1 && (n < 0 || n >= stringsPerLanguage_))
        return DoMissingString(n);
    // E.g. three texts per language, language 1, n 2 gives id 5; the 64-bit product cannot
    // overflow.
    WideString text = LoadText(std::int64_t{language_} * stringsPerLanguage_ + n);
    return text.empty() ? DoMissingString(n) : text;
}

WideString TTranslator::GetLanguageName(int language)
{
    if (language < 0 || language >= languageCount_)
        return DoMissingString(0);
    // A language's name is text 0 of its block.
    WideString name = LoadText(std::int64_t{language} * stringsPerLanguage_);
    return name.empty() ? DoMissingString(0) : name;
}

WideString TTranslator::DoMissingString(int n)
{
    WideString text;
    // Without a handler the result is empty.
    if (OnMissingString)
        OnMissingString(this, n, text);
    return text;
}

WideString TTranslator::LoadText(std::int64_t id)
{
    // An id that does not fit a 32-bit resource number, including a negative n with one language,
    // counts as missing.
    if (id < 0 || id > std::numeric_limits<std::uint32_t>::max())
        return {};
    const auto resource = static_cast<std::uint32_t>(id);
    if (isUnicode_) {
        const int length = LoadStringW(&library_, resource, wideBuffer_.data(),
                                       static_cast<int>(wideBuffer_.size()));
        return WideString(wideBuffer_.data(), static_cast<std::size_t>(length));
    }
    const int length = LoadStringA(&library_, resource, textBuffer_.data(),
                                   static_cast<int>(textBuffer_.size()));
    // 8-bit text is converted from UTF-8 to UTF-16.
    return Utf8ToWide(std::string_view(textBuffer_.data(), static_cast<std::size_t>(length)));
}
