/*
 * Builds and reads text blocks whose first four bytes hold the text's length, lowest byte first.
 * The accessors read that count back. They treat an empty buffer as the null block, which gives a
 * count of zero, empty text and an empty span.
 */
#include "storage/TTextBlock.h"

#include <algorithm>
#include <limits>

TTextBlock TTextBlock::WithCount(std::uint32_t count)
{
    TTextBlock block;
    block.bytes_.resize(CountSize + count);
    for (std::size_t i = 0; i < CountSize; ++i)
        block.bytes_[i] = static_cast<std::uint8_t>(count >> (8 * i));
    return block;
}

TTextBlock TTextBlock::WithText(std::string_view text, bool terminated)
{
    // Text longer than a count can hold is clamped, so only the first 2^32 - 1 bytes are copied.
    const auto count = static_cast<std::uint32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max()));
    TTextBlock block = WithCount(count);
    std::copy_n(text.begin(), count, block.bytes_.begin() + CountSize);
    if (terminated)
        block.bytes_.push_back(0);
    return block;
}

std::uint32_t TTextBlock::Count() const
{
    if (IsNull())
        return 0;
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < CountSize; ++i)
        count |= std::uint32_t{bytes_[i]} << (8 * i);
    return count;
}

std::string_view TTextBlock::Text() const
{
    if (IsNull())
        return {};
    return {reinterpret_cast<const char*>(bytes_.data()) + CountSize, Count()};
}

std::span<std::uint8_t> TTextBlock::MutableText()
{
    if (IsNull())
        return {};
    return {bytes_.data() + CountSize, Count()};
}
