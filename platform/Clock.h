// The one clock of the program: the millisecond tick and the waits. Tests
// install a clock they drive, so intervals are tested without waiting.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Waits on `cv`, whose mutex `lock` holds, until `done()` holds or
    // `milliseconds` have passed on this clock, and returns done(). Another
    // thread cuts the wait short by changing what `done` reads and notifying
    // `cv` under the mutex. `done` is evaluated once before waiting and once
    // after every wake-up, so a caller can count the wake-ups through it.
    virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         std::uint32_t milliseconds, const std::function<bool()>& done)
        = 0;
};

// The steady clock, wrapping at 2^32 milliseconds like the system tick.
class TSystemClock final : public IClock {
public:
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t milliseconds) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 std::uint32_t milliseconds, const std::function<bool()>& done) override;
};

// A clock that moves only when told to; Sleep advances it. A wait on it takes
// no real time: it ends when the clock is moved past its end, from another
// thread, or when it is cut short.
class TManualClock final : public IClock {
public:
    explicit TManualClock(std::uint32_t start = 1000) : now_(start) {}
    std::uint32_t TickCount() override { return now_.load(); }
    void Sleep(std::uint32_t milliseconds) override { Advance(milliseconds); }
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 std::uint32_t milliseconds, const std::function<bool()>& done) override;
    void Advance(std::uint32_t milliseconds);
    void Set(std::uint32_t now);

    // Blocks until at least `count` threads wait on this clock, so that a
    // test moves the clock only once a wait has taken its starting time. The
    // limit is real time, so that a test fails instead of hanging.
    bool WaitForWaiters(std::size_t count, std::uint32_t realMilliseconds = 10000);

private:
    struct TWaiter {
        std::mutex* mutex;
        std::condition_variable* cv;
    };
    void WakeWaiters();

    std::atomic<std::uint32_t> now_;
    std::mutex waitersMutex_;
    std::condition_variable waitersChanged_;
    std::vector<TWaiter*> waiters_;
};

IClock& Clock();
// Installs `clock` as the program's clock; nullptr puts the system clock back.
void SetClock(IClock* clock);

inline std::uint32_t GetTickCount() { return Clock().TickCount(); }
inline void Sleep(std::uint32_t milliseconds) { Clock().Sleep(milliseconds); }
