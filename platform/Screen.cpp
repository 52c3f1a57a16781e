/*
 * Keeps replaceable screen-size and beep hooks under one mutex, each copied out under the lock and
 * called after it is released, and does rounded integer scaling in MulDiv.
 */
#include "platform/Screen.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace {
std::mutex screenLock;
std::function<TScreenSize()> screenSource;
std::function<void()> beepSink;
} // namespace

TScreenSize ScreenSize()
{
    std::function<TScreenSize()> source;
    {
        std::lock_guard lock(screenLock);
        source = screenSource;
    }
    return source ? source() : TScreenSize{DesignScreenWidth, DesignScreenHeight};
}

void SetScreenSizeSource(std::function<TScreenSize()> source)
{
    std::lock_guard lock(screenLock);
    screenSource = std::move(source);
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // The product is taken in 64 bits, so a * b cannot overflow for any pair of ints.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Rounds half away from zero: MulDiv(7, 3, 2) is (21 + 1) / 2 = 11, and MulDiv(-7, 3, 2) is
    // -11; a zero divisor gives 0.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void Beep()
{
    std::function<void()> sink;
    {
        std::lock_guard lock(screenLock);
        sink = beepSink;
    }
    if (sink)
        sink();
    else
        std::fputc('\a', stderr);
}

void SetBeepSink(std::function<void()> sink)
{
    std::lock_guard lock(screenLock);
    beepSink = std::move(sink);
}
