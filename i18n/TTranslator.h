// Hands out text N of the chosen language from the language library, whose
// string table holds every language's texts one after the other.
#pragma once

#include "platform/DynamicLibrary.h"
#include "platform/TComponent.h"
#include "platform/WideString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TTranslator : public TComponent {
public:
    // Supplies a text that the library lacks; `text` starts empty.
    using TMissingStringEvent =
        std::function<void(TComponent* sender, int textNumber, WideString& text)>;

    // The longest text handed out, in characters.
    static constexpr int MaxTextLength = 254;

    explicit TTranslator(TComponent* owner);

    const char* ClassName() const override { return "TTranslator"; }

    const std::string& DllName() const { return dllName_; }
    // A new name reloads at once when a library is loaded.
    void SetDllName(std::string name);
    // Texts come as UTF-16 when true, through the 8-bit loader when false.
    bool IsUnicode() const { return isUnicode_; }
    void SetIsUnicode(bool value) { isUnicode_ = value; }

    TMissingStringEvent OnMissingString;

    // (Re)loads the library named by DllName; false when it did not load,
    // which leaves one language of one text.
    bool LoadLanguages();
    void UnloadLanguages();
    bool LanguagesLoaded() const { return library_.IsLoaded(); }

    int LanguageCount() const { return languageCount_; }
    int StringsPerLanguage() const { return stringsPerLanguage_; }
    int Language() const { return language_; }
    // Ignored unless 0 <= language < LanguageCount().
    void SetLanguage(int language);

    // Text n of the current language; the OnMissingString result when the
    // library lacks it.
    WideString GetText(int n);
    // Text 0 of the given language.
    WideString GetLanguageName(int language);
    WideString DoMissingString(int n);

private:
    // The text with resource identifier `id`; empty when missing.
    WideString LoadText(std::int64_t id);

    std::string dllName_;
    bool isUnicode_ = true;
    TDynamicLibrary library_;
    int language_ = 0;
    int languageCount_ = 1;
    int stringsPerLanguage_ = 1;
    std::array<char, MaxTextLength + 1> textBuffer_{};
    std::array<char16_t, MaxTextLength + 1> wideBuffer_{};
};
