// A language library of three languages whose names carry their accelerator
// ampersand in different places; text N of language L reads "L<L> T<N>".
#include "platform/ResourceLibraryAbi.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

constexpr std::int32_t Languages = 3;
constexpr std::int32_t TextsPerLanguage = 100;
const char* const Names[Languages] = {"&Uno", "D&ue", "Tre && &tre"};

} // namespace

extern "C" {

__attribute__((visibility("default"))) void _MaxLanguages(std::int32_t* count)
{
    *count = Languages;
}

__attribute__((visibility("default"))) void _MaxStrings(std::int32_t* count)
{
    *count = TextsPerLanguage;
}

__attribute__((visibility("default"))) const char* VqpLoadString(std::uint32_t id)
{
    const std::uint32_t language = id / TextsPerLanguage;
    const std::uint32_t number = id % TextsPerLanguage;
    if (language >= Languages)
        return nullptr;
    static std::map<std::uint32_t, std::string> served;
    const std::string text = number == 0 ? Names[language]
                                         : "L" + std::to_string(language) + " T" + std::to_string(number);
    return served.try_emplace(id, text).first->second.c_str();
}
}
