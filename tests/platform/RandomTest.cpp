/*
 * Checks that RandomBytes fills buffers from the system source by default, and from a source
 * installed with SetRandomSource until a null call removes it.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Random, SystemSourceFillsWithFreshBytes)
{
    std::array<std::uint8_t, 144> first{};
    std::array<std::uint8_t, 144> second{};
    ASSERT_TRUE(RandomBytes(first));
    ASSERT_TRUE(RandomBytes(second));
    // Two 144-byte draws agreeing by chance is so unlikely that a match means the bytes were not
    // fresh.
    EXPECT_NE(first, second);
}

class TCountingSource final : public IRandomSource {
public:
    bool Fill(std::span<std::uint8_t> bytes) override
    {
        for (auto& b : bytes)
            b = next++;
        return true;
    }
    std::uint8_t next = 1;
};

TEST(Random, InstalledSourceIsUsedUntilRemoved)
{
    TCountingSource counting;
    SetRandomSource(&counting);
    std::array<std::uint8_t, 3> bytes{};
    ASSERT_TRUE(RandomBytes(bytes));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{1, 2, 3}));
    SetRandomSource(nullptr);
    ASSERT_TRUE(RandomBytes(bytes));
    // The counting source stays at 4 after the second draw, which shows that the draw did not use
    // it.
    EXPECT_EQ(counting.next, 4);
}

} // namespace
