// The cost of one refresh pass that brings the live packet to the device's
// nine live values (offsets 0 to 8, with the device's transformations, as
// its stored form declares them), each observed by a label that converts
// the value as it is told of it. The link is the simulated ECU (SerQorDL.so
// beside the program) with its engine model frozen, on an EEPROM file in a
// private temporary folder; the clock is moved by hand, so the passes take
// no waiting.
#include "link/EcuLink.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorPacketData.h"
#include "platform/Clock.h"
#include "tests/params/DeviceLiveRows.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// What a label showing a live value does when told of a change.
class TValueLabel : public TComponent, public IMessageTarget {
public:
    TValueLabel(TComponent* owner, TQorPacketData& value) : TComponent(owner), value_(value)
    {
        value_.AddNotificationList(this);
    }
    LRESULT Perform(unsigned msg, WPARAM, LPARAM) override
    {
        if (msg == WM_DATACHANGED) {
            shown = value_.GetDouble();
            ++updates;
        }
        return 0;
    }

    double shown = 0;
    std::int64_t updates = 0;

private:
    TQorPacketData& value_;
};

// A folder of its own under the temporary directory, removed at the end.
class TScratchFolder {
public:
    TScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vqp-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

bool Connect(TQorConnection& connection)
{
    if (!connection.LoadDll())
        return false;
    TEcuLink* link = connection.Link();
    EcuLink::PrepareLink(link, 0);
    EcuLink::OpenLink(link, 4);
    EcuLink::SelectMode0(link);
    EcuLink::PrepareConnect(link, 0);
    unsigned char record[ECU_IDENTIFICATION_SIZE] = {};
    return EcuLink::ReadIdentification(link, record) && EcuLink::CompleteConnect(link) != 0;
}

// due: 1 moves the clock past the values' 100 ms before each pass, so the
// packet is read and delivered to all nine; 0 leaves it, so the pass finds
// nothing due and reads nothing.
void BM_LivePacketPass(benchmark::State& state)
{
    const bool due = state.range(0) != 0;
    TScratchFolder folder;
    if (folder.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("SERQOR_SIM_EEPROM", (folder.Path() / "eeprom.bin").c_str(), 1);
    // Full throttle at 4000 RPM: every byte of the packet is a live reading.
    setenv("SERQOR_SIM_TIME_MS", "16000", 1);

    TMethodTable methods;
    for (const char* handler : DeviceLiveHandlers)
        methods.Add<void(TComponent*)>(handler, [](TComponent*) {});
    auto module = std::make_unique<TComponent>(nullptr);
    std::string error;
    if (!LoadDeviceLiveRows(VQP_DEVICE_FORM, *module, methods, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* connection = dynamic_cast<TQorConnection*>(module->FindComponent("QorConnection"));
    auto* refresher = dynamic_cast<TDataRefresher*>(module->FindComponent("DataRefresher"));
    if (!connection || !refresher || !Connect(*connection)) {
        state.SkipWithError("the simulated ECU does not connect");
        return;
    }
    std::vector<TValueLabel*> labels;
    for (const char* name : DeviceLiveRows)
        if (auto* value = dynamic_cast<TQorPacketData*>(module->FindComponent(name)))
            labels.push_back(MakeOwned<TValueLabel>(module.get(), *value));

    TManualClock clock(100000);
    SetClock(&clock);
    // The passes are run here; the worker sleeps past the end of the run.
    refresher->SetSleepTime(1 << 30);
    refresher->SetEnabled(true);
    TRefreshThread& worker = refresher->Worker();
    worker.RefreshPass();
    for (auto _ : state) {
        if (due)
            clock.Advance(101);
        worker.RefreshPass();
    }
    std::int64_t updates = 0;
    for (const TValueLabel* label : labels)
        updates += label->updates - 1;
    const std::int64_t expected = due ? state.iterations() * 9 : 0;
    if (labels.size() != 9 || updates != expected)
        state.SkipWithError("the passes did not deliver what was due");
    state.counters["deliveries_per_pass"] =
        state.iterations() ? static_cast<double>(updates) / static_cast<double>(state.iterations()) : 0.0;

    module.reset();
    SetClock(nullptr);
    unsetenv("SERQOR_SIM_TIME_MS");
    unsetenv("SERQOR_SIM_EEPROM");
}

BENCHMARK(BM_LivePacketPass)->ArgName("due")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
