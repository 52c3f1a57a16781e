// How often the refresher's worker wakes: never while disabled, once per
// sleep period while enabled. Each iteration is 200 ms of a main thread that
// runs the passes handed to it, as the GUI's event loop would.
#include "link/TDataRefresher.h"
#include "platform/MainThreadQueue.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t MainLoopSlice = 200;

void BM_RefresherWakeUps(benchmark::State& state)
{
    const bool enabled = state.range(0) != 0;
    const int sleepTime = static_cast<int>(state.range(1));
    TDataRefresher refresher(nullptr);
    refresher.SetSleepTime(sleepTime);
    refresher.SetEnabled(enabled);
    const std::uint64_t before = refresher.Worker().WakeUps();
    for (auto _ : state)
        MainThreadQueue().RunUntil([] { return false; }, MainLoopSlice);
    const auto woken = static_cast<double>(refresher.Worker().WakeUps() - before);
    state.counters["wakeups_per_s"] = benchmark::Counter(woken, benchmark::Counter::kIsRate);
    state.counters["expected_per_s"] = enabled ? 1000.0 / sleepTime : 0.0;
}

BENCHMARK(BM_RefresherWakeUps)
    ->ArgNames({"enabled", "sleep_ms"})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Args({1, 50})
    ->Args({1, 5})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
