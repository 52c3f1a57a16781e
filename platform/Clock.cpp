#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

std::uint32_t TSystemClock::TickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}

void TSystemClock::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {
TSystemClock systemClock;
std::atomic<IClock*> currentClock{&systemClock};
} // namespace

IClock& Clock()
{
    return *currentClock.load(std::memory_order_acquire);
}

void SetClock(IClock* clock)
{
    currentClock.store(clock ? clock : &systemClock, std::memory_order_release);
}
