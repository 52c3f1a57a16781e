/*
 * Checks that an installed manual clock drives the global tick and Sleep, wrapping at 32 bits, and
 * that the system clock's tick moves forward across a sleep.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, InstalledClockDrivesTickAndSleep)
{
    TManualClock manual(0xFFFFFFF0u);
    SetClock(&manual);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    Sleep(0x20);
    // 0xFFFFFFF0 + 0x20 overflows 32 bits and lands on 0x10.
    EXPECT_EQ(GetTickCount(), 0x10u) << "the tick wraps at 32 bits";
    SetClock(nullptr);
    EXPECT_NE(&Clock(), &manual);
}

TEST(ClockTest, SystemTickMovesForward)
{
    TSystemClock clock;
    const std::uint32_t before = clock.TickCount();
    clock.Sleep(5);
    // The cast keeps the difference in 32 bits, so it stays right even if the tick wraps during
    // the sleep.
    EXPECT_GE(static_cast<std::uint32_t>(clock.TickCount() - before), 5u);
}

} // namespace
