/*
 * Gives a text by number from one of two compiled-in tables. The table is picked by a process-wide
 * atomic language setting that starts as English.
 */
#include "device/BuiltInTexts.h"

#include <atomic>
#include <cstdint>
#include <iterator>
#include <span>

namespace {
namespace english {
#include "EnglishTexts.inc"
} // namespace english
namespace italian {
#include "ItalianTexts.inc"
} // namespace italian

std::atomic<TBuiltInLanguage> chosen{TBuiltInLanguage::English};
} // namespace

void SetBuiltInLanguage(TBuiltInLanguage language)
{
    chosen.store(language);
}

std::string BuiltInText(int n)
{
    const std::span<const char* const> texts =
        chosen.load() == TBuiltInLanguage::Italian ? std::span<const char* const>(italian::Texts)
                                                   : std::span<const char* const>(english::Texts);
    // A negative number, a number past the table's end, or a null entry gives an empty string
    // instead of an out-of-range read.
    if (n < 0 || static_cast<std::size_t>(n) >= texts.size() || !texts[static_cast<std::size_t>(n)])
        return {};
    return texts[static_cast<std::size_t>(n)];
}
