/*
 * Looks up a text by id through the loaded library's VqpLoadString export and copies it into the
 * caller's buffer, as UTF-8 bytes or converted to UTF-16. Both functions cut the text to bufferMax
 * - 1 units, step back so the cut never splits a character, and then terminate it.
 */
#include "platform/StringResources.h"

#include "platform/DynamicLibrary.h"
#include "platform/ResourceLibraryAbi.h"
#include "platform/WideString.h"

#include <algorithm>
#include <string_view>

namespace {

// The library's own text, or an empty view.
std::string_view FindText(const TDynamicLibrary* module, std::uint32_t id)
{
    if (!module || !module->IsLoaded())
        return {};
    const auto load = module->Function<TVqpLoadString>("VqpLoadString");
    if (!load)
        return {};
    const char* text = load(id);
    return text ? std::string_view(text) : std::string_view();
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

int LoadStringA(const TDynamicLibrary* module, std::uint32_t id, char* buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0)
        return 0;
    const std::string_view text = FindText(module, id);
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(bufferMax - 1));
    // A cut text backs off over continuation bytes. With "aé!" (61 C3 A9 21) and bufferMax 3,
    // length starts at 2, text[2] is A9, so 1 byte, "a", is kept.
    if (length < text.size())
        while (length > 0 && IsUtf8Continuation(text[length]))
            --length;
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int LoadStringW(const TDynamicLibrary* module, std::uint32_t id, char16_t* buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0)
        return 0;
    const WideString text = Utf8ToWide(FindText(module, id));
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(bufferMax - 1));
    // A cut right after a high surrogate would keep half a pair, so the pair is dropped whole.
    if (length < text.size() && length > 0 && IsHighSurrogate(text[length - 1]))
        --length;
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = u'\0';
    return static_cast<int>(length);
}
