// The one clock of the program: the millisecond tick and the waits. Tests
// install a clock they drive, so intervals are tested without waiting.
#pragma once

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// The steady clock, wrapping at 2^32 milliseconds like the system tick.
class TSystemClock final : public IClock {
public:
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t milliseconds) override;
};

// A clock that moves only when told to; Sleep advances it.
class TManualClock final : public IClock {
public:
    explicit TManualClock(std::uint32_t start = 1000) : now_(start) {}
    std::uint32_t TickCount() override { return now_; }
    void Sleep(std::uint32_t milliseconds) override { now_ += milliseconds; }
    void Advance(std::uint32_t milliseconds) { now_ += milliseconds; }
    void Set(std::uint32_t now) { now_ = now; }

private:
    std::uint32_t now_;
};

IClock& Clock();
// Installs `clock` as the program's clock; nullptr puts the system clock back.
void SetClock(IClock* clock);

inline std::uint32_t GetTickCount() { return Clock().TickCount(); }
inline void Sleep(std::uint32_t milliseconds) { Clock().Sleep(milliseconds); }
