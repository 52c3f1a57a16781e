// A text in memory as the configuration loader hands it around: a 32-bit
// little-endian byte count, then the text, then a terminating zero when the
// INI store wrote the block. A default-constructed block is the null block,
// which stands for no text at all.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class TTextBlock {
public:
    TTextBlock() = default;
    // A block holding `count` zero bytes of text, unterminated, to be filled in.
    static TTextBlock WithCount(std::uint32_t count);
    // A block holding a copy of `text`. A count holds at most 2^32 - 1 bytes;
    // text beyond that is not copied.
    static TTextBlock WithText(std::string_view text, bool terminated);

    bool IsNull() const { return bytes_.empty(); }
    std::uint32_t Count() const;
    std::string_view Text() const;
    std::span<std::uint8_t> MutableText();
    // The whole block as laid out in memory, count first.
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    static constexpr std::size_t CountSize = 4;
    std::vector<std::uint8_t> bytes_;
};
