// The language library: every interface text of every language in one
// string table (platform/ResourceLibraryAbi.h).
#include "platform/ResourceLibraryAbi.h"

#include <cstdint>
#include <iterator>
#include <type_traits>

namespace {
#include "StringTable.inc"

// Each language fills one block of TextsPerLanguage entries, so an id is language number *
// TextsPerLanguage + text number; a generated table of any other length fails to build.
static_assert(std::size(Texts) == std::size_t{LanguageCount} * TextsPerLanguage);
} // namespace

extern "C" {

__attribute__((visibility("default"))) void _MaxLanguages(std::int32_t* count)
{
    if (count)
        *count = LanguageCount;
}

__attribute__((visibility("default"))) void _MaxStrings(std::int32_t* count)
{
    if (count)
        *count = TextsPerLanguage;
}

__attribute__((visibility("default"))) const char* VqpLoadString(std::uint32_t id)
{
    // Ids past the end give nullptr, and so do entries the generator wrote as nullptr.
    return id < std::size(Texts) ? Texts[id] : nullptr;
}
}

// A build fails here if an export's signature no longer matches the pointer type declared for it.
static_assert(std::is_same_v<decltype(&_MaxLanguages), TMaxLanguages>);
static_assert(std::is_same_v<decltype(&_MaxStrings), TMaxStrings>);
static_assert(std::is_same_v<decltype(&VqpLoadString), TVqpLoadString>);
