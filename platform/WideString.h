// Texts as the windows get them from the translator (UTF-16), and the
// conversions to and from the 8-bit text (UTF-8) that the rest of the
// program uses.
#pragma once

#include <string>
#include <string_view>

using WideString = std::u16string;

// A malformed sequence becomes U+FFFD.
WideString Utf8ToWide(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view text);
