// A language library for the translator's tests. Text `id` reads "T" and the
// id in decimal, so a test sees which resource it was served, except for a
// few texts per language: 7 is missing, 8 is empty, 9 is 300 "a", 10 is 300
// "è", 11 is "a" and ten characters beyond 16 bits. FAKE_TEXTS is the number of texts per language, FAKE_LANGUAGE_WORD
// what "_MaxLanguages" writes and FAKE_STRINGS_WORD (default FAKE_TEXTS) what
// "_MaxStrings" writes; FAKE_NO_COUNTS drops both count exports.
#include "platform/ResourceLibraryAbi.h"

#include <cstdint>
#include <map>
#include <string>

#ifndef FAKE_TEXTS
#error "FAKE_TEXTS and FAKE_LANGUAGE_WORD describe the library"
#endif

#ifndef FAKE_STRINGS_WORD
#define FAKE_STRINGS_WORD FAKE_TEXTS
#endif

namespace {

constexpr std::uint32_t TextsPerLanguage = FAKE_TEXTS;

std::string Text(std::uint32_t id)
{
    switch (id % TextsPerLanguage) {
    case 8:
        return "";
    case 9:
        return std::string(300, 'a');
    case 10: {
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "\xC3\xA8";
        return text;
    }
    case 11: {
        std::string text = "a";
        for (int i = 0; i < 10; ++i)
            text += "\xF0\x9F\x98\x80";
        return text;
    }
    default:
        return "T" + std::to_string(id);
    }
}

} // namespace

extern "C" {

#ifndef FAKE_NO_COUNTS
__attribute__((visibility("default"))) void _MaxLanguages(std::int32_t* count)
{
    *count = static_cast<std::int32_t>(FAKE_LANGUAGE_WORD);
}

__attribute__((visibility("default"))) void _MaxStrings(std::int32_t* count)
{
    *count = FAKE_STRINGS_WORD;
}
#endif

__attribute__((visibility("default"))) const char* VqpLoadString(std::uint32_t id)
{
    if (id % TextsPerLanguage == 7)
        return nullptr;
    static std::map<std::uint32_t, std::string> served;
    return served.try_emplace(id, Text(id)).first->second.c_str();
}
}
