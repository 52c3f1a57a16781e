// Connect plus the whole-configuration read over the simulated ECU with a
// per-transfer latency, as a slow serial link would have it. Reported as the
// ratio of the time taken to (transfers the read really needs x latency):
// 1.0 would mean the program adds nothing to the link's own time. The
// simulator counts the calls that carried its latency; the rules' own waits
// (actuator limits) are measured through the program's clock and reported
// apart, since they are part of the device's behaviour, not of the link.
#include "device/TSerialDataModule.h"
#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace {

// The system clock, adding up what the program sleeps.
class TMeasuringClock final : public IClock {
public:
    std::uint32_t TickCount() override { return system_.TickCount(); }
    void Sleep(std::uint32_t milliseconds) override
    {
        slept += milliseconds;
        system_.Sleep(milliseconds);
    }
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                 std::uint32_t milliseconds, const std::function<bool()>& done) override
    {
        return system_.WaitFor(lock, changed, milliseconds, done);
    }

    std::atomic<std::uint64_t> slept{0};

private:
    TSystemClock system_;
};

class TScratchEeprom {
public:
    TScratchEeprom()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vqp-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder_ = pattern;
        setenv("SERQOR_SIM_EEPROM", (folder_ / "eeprom.bin").c_str(), 1);
        // The connect's restore points stay out of the user's own data folder.
        if (const char* data = std::getenv("XDG_DATA_HOME"))
            savedDataHome_ = data;
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    }
    ~TScratchEeprom()
    {
        unsetenv("SERQOR_SIM_EEPROM");
        if (savedDataHome_)
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
    std::optional<std::string> savedDataHome_;
};

void BM_ConnectAndReadAll(benchmark::State& state)
{
    const auto latencyMs = static_cast<int>(state.range(0));
    TScratchEeprom eeprom;
    setenv("SERQOR_SIM_LATENCY_MS", std::to_string(latencyMs).c_str(), 1);
    TDynamicLibrary simulator;
    if (!simulator.Load("SerQorDL.dll")) {
        state.SkipWithError("the simulated ECU is not beside the benchmark");
        return;
    }
    auto delayedCalls = simulator.Function<unsigned long (*)()>("SerQorSimDelayedCalls");
    std::string error;
    auto module = TSerialDataModule::Create("", error);
    if (!module || !delayedCalls) {
        state.SkipWithError(module ? "the simulator does not count its calls" : error.c_str());
        return;
    }
    TMeasuringClock clock;
    SetClock(&clock);

    unsigned long transfers = 0;
    std::uint64_t slept = 0;
    double seconds = 0;
    for (auto _ : state) {
        const unsigned long callsBefore = delayedCalls();
        const std::uint64_t sleptBefore = clock.slept;
        const auto start = std::chrono::steady_clock::now();
        if (!module->ConnectEcu(TSerialDataModule::UsbPort, 0)) {
            state.SkipWithError("the connect failed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        transfers += delayedCalls() - callsBefore;
        slept += clock.slept - sleptBefore;
        state.PauseTiming();
        module->DisconnectEcu(false);
        state.ResumeTiming();
    }
    SetClock(nullptr);
    unsetenv("SERQOR_SIM_LATENCY_MS");
    const double iterations = static_cast<double>(state.iterations());
    const double linkSeconds = static_cast<double>(transfers) * latencyMs / 1000.0;
    state.counters["transfers"] = static_cast<double>(transfers) / iterations;
    state.counters["rule_waits_ms"] = static_cast<double>(slept) / iterations;
    state.counters["ratio"] = seconds / linkSeconds;
    state.counters["ratio_without_rule_waits"] = (seconds - static_cast<double>(slept) / 1000.0) / linkSeconds;
}

BENCHMARK(BM_ConnectAndReadAll)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
