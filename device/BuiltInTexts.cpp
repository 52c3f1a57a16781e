#include "device/BuiltInTexts.h"

#include <cstdint>
#include <iterator>

namespace {
// The English file of the language library, compiled in.
#include "EnglishTexts.inc"
} // namespace

std::string BuiltInText(int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= std::size(Texts) || !Texts[n])
        return {};
    return Texts[n];
}
