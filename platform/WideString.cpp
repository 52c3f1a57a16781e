/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Utf8ToWide decodes each sequence
 * with DecodeUtf8 and writes it as one unit or as a surrogate pair; WideToUtf8 joins valid
 * surrogate pairs and encodes each code point with AppendUtf8. Malformed input on either side
 * becomes U+FFFD instead of failing.
 */
#include "platform/WideString.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at `pos` and moves past it; a malformed sequence
// yields the replacement character and skips one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return Replacement;
    }
    // A sequence cut off by the end of the text is refused. Its remaining bytes then decode one by
    // one as replacements, so a trailing E2 82 gives two U+FFFD.
    if (pos + length > text.size()) {
        ++pos;
        return Replacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return Replacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogate halves are refused: C0 80 builds 0, which
    // is below the minimum 0x80, and yields U+FFFD.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return Replacement;
    }
    pos += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

} // namespace

WideString Utf8ToWide(std::string_view text)
{
    WideString wide;
    // A code point never needs more UTF-16 units than it has UTF-8 bytes, so this reserve is
    // enough.
    wide.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = DecodeUtf8(text, pos);
        if (cp < 0x10000) {
            wide.push_back(static_cast<char16_t>(cp));
        } else {
            // Code points above the BMP split into a pair: U+1F600 gives v = 0xF600, so D800 +
            // 0x3D = D83D and DC00 + 0x200 = DE00.
            const char32_t v = cp - 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return wide;
}

std::string WideToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10)
                                + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, Replacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}
