// Waits on the program's clock: the steady one and the one tests move.
#include "platform/Clock.h"
#include "tests/support/TWatchdog.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace std::chrono_literals;

struct TWaitPlace {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;

    // Sets the flag under the mutex and notifies after unlocking. A waiter that checks the
    // predicate under the lock cannot miss it.
    void Finish()
    {
        {
            std::lock_guard guard(mutex);
            done = true;
        }
        cv.notify_all();
    }
};

// Runs WaitFor on another thread, returning true when the predicate ended the wait and false when
// time ran out. clock and place are captured by reference, so they must outlive the future; each
// test calls get() first.
std::future<bool> WaitOn(IClock& clock, TWaitPlace& place, std::uint32_t milliseconds)
{
    return std::async(std::launch::async, [&clock, &place, milliseconds] {
        std::unique_lock lock(place.mutex);
        return clock.WaitFor(lock, place.cv, milliseconds, [&] { return place.done; });
    });
}

TEST(ManualClockWaitTest, EndsOnlyWhenTheClockPassesItsEnd)
{
    TWatchdog watchdog(60s, "a wait on the manual clock");
    TManualClock clock;
    TWaitPlace place;
    auto result = WaitOn(clock, place, 100);
    // Waits until the waiter is registered, so the advances below land during the wait and not
    // before it starts.
    ASSERT_TRUE(clock.WaitForWaiters(1));
    clock.Advance(99);
    // At 99 of 100 ms the wait has not ended.
    EXPECT_EQ(result.wait_for(20ms), std::future_status::timeout);
    clock.Advance(1);
    EXPECT_FALSE(result.get()) << "ran out, not cut short";
}

TEST(ManualClockWaitTest, IsCutShortWithoutTheClockMoving)
{
    TWatchdog watchdog(60s, "cutting a wait short");
    TManualClock clock;
    TWaitPlace place;
    auto result = WaitOn(clock, place, 100);
    ASSERT_TRUE(clock.WaitForWaiters(1));
    place.Finish();
    EXPECT_TRUE(result.get());
    // The clock never moved and stays at its starting tick, 1000 here.
    EXPECT_EQ(clock.TickCount(), 1000u);
}

TEST(ManualClockWaitTest, SettingTheClockEndsAWait)
{
    TWatchdog watchdog(60s, "setting the manual clock");
    TManualClock clock(0xFFFFFFF0u);
    TWaitPlace place;
    auto result = WaitOn(clock, place, 0x20);
    ASSERT_TRUE(clock.WaitForWaiters(1));
    // From 0xFFFFFFF0 to 0x10 is 0x20 ticks modulo 2^32, exactly the wait's length.
    clock.Set(0x10);
    EXPECT_FALSE(result.get()) << "the wait counts across the wrap";
}

TEST(ManualClockWaitTest, ZeroLengthWaitReturnsAtOnce)
{
    TManualClock clock;
    TWaitPlace place;
    std::unique_lock lock(place.mutex);
    // A zero-length wait returns false at once and still holds the lock.
    EXPECT_FALSE(clock.WaitFor(lock, place.cv, 0, [&] { return place.done; }));
    EXPECT_TRUE(lock.owns_lock());
}

TEST(SystemClockWaitTest, IsCutShortBeforeItsTime)
{
    TWatchdog watchdog(60s, "cutting a steady wait short");
    TSystemClock clock;
    TWaitPlace place;
    // Long enough that only the Finish call can end it; the watchdog catches a hang.
    auto result = WaitOn(clock, place, 60000);
    place.Finish();
    EXPECT_TRUE(result.get());
}

TEST(SystemClockWaitTest, RunsOutOnItsOwn)
{
    TSystemClock clock;
    TWaitPlace place;
    std::unique_lock lock(place.mutex);
    const std::uint32_t before = clock.TickCount();
    EXPECT_FALSE(clock.WaitFor(lock, place.cv, 5, [&] { return place.done; }));
    EXPECT_GE(clock.TickCount() - before, 5u);
}

} // namespace
