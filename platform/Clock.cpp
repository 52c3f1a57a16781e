/*
 * Two clocks behind one interface: the system clock reads the steady clock and waits on a
 * condition variable with a real deadline, while the manual clock only moves through Advance, Set
 * or Sleep. Each wait on the manual clock records its mutex and condition variable in a shared
 * list, and every move of the clock notifies each of them so that the wait checks the elapsed
 * ticks again. A test calls WaitForWaiters before moving the clock, so the waits have taken their
 * starting tick first. Clock() and SetClock share one atomic pointer, which falls back to the
 * system clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

std::uint32_t TSystemClock::TickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeping only the low 32 bits makes the tick wrap after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

void TSystemClock::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool TSystemClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           std::uint32_t milliseconds, const std::function<bool()>& done)
{
    // The deadline is fixed once, so spurious wake-ups do not stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        // On timeout done() is asked once more, so a change made right at the deadline still
        // counts as success.
        if (cv.wait_until(lock, deadline) == std::cv_status::timeout)
            return done();
    }
    return true;
}

bool TManualClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           std::uint32_t milliseconds, const std::function<bool()>& done)
{
    // The start tick is read before the waiter registers, so a move that comes after registration
    // always counts toward the wait.
    const std::uint32_t start = now_.load();
    TWaiter waiter{lock.mutex(), &cv};
    // Moving the clock takes each waiter's mutex, so a waiter enters and
    // leaves the list without holding its own.
    lock.unlock();
    {
        std::lock_guard guard(waitersMutex_);
        waiters_.push_back(&waiter);
    }
    // Wakes WaitForWaiters so it sees the larger count.
    waitersChanged_.notify_all();
    lock.lock();

    bool result = true;
    while (!done()) {
        // Unsigned subtraction survives wrap-around: start 0xFFFFFF00 and now 0x100 give 0x200,
        // that is 512 ms.
        if (static_cast<std::uint32_t>(now_.load() - start) >= milliseconds) {
            result = false;
            break;
        }
        // There is no timeout, because only a clock move or the caller's own notification can end
        // this wait.
        cv.wait(lock);
    }

    lock.unlock();
    {
        std::lock_guard guard(waitersMutex_);
        // The waiter lives on this stack frame, so it must leave the list before the function
        // returns.
        std::erase(waiters_, &waiter);
    }
    lock.lock();
    return result;
}

void TManualClock::Advance(std::uint32_t milliseconds)
{
    now_ += milliseconds;
    WakeWaiters();
}

void TManualClock::Set(std::uint32_t now)
{
    now_ = now;
    WakeWaiters();
}

void TManualClock::WakeWaiters()
{
    std::lock_guard guard(waitersMutex_);
    for (TWaiter* waiter : waiters_) {
        // Taking the waiter's mutex orders the move before its next look at
        // the clock, so the notification cannot fall between look and wait.
        { std::lock_guard waiterGuard(*waiter->mutex); }
        waiter->cv->notify_all();
    }
}

bool TManualClock::WaitForWaiters(std::size_t count, std::uint32_t realMilliseconds)
{
    std::unique_lock lock(waitersMutex_);
    // This returns false when the count is not reached within real time.
    return waitersChanged_.wait_for(lock, std::chrono::milliseconds(realMilliseconds),
                                    [&] { return waiters_.size() >= count; });
}

namespace {
TSystemClock systemClock;
// Atomic, so a test can install a clock while other threads read it.
std::atomic<IClock*> currentClock{&systemClock};
} // namespace

IClock& Clock()
{
    return *currentClock.load(std::memory_order_acquire);
}

void SetClock(IClock* clock)
{
    // A null pointer puts the system clock back.
    currentClock.store(clock ? clock : &systemClock, std::memory_order_release);
}
