// The device's live values read from its stored form, registered with its
// refresher, and fed by refresh passes from the simulated ECU's packet.
#include "link/TDataRefresher.h"
#include "params/TQorPacketData.h"
#include "platform/Clock.h"
#include "tests/ecu/SimLinkFixture.h"
#include "tests/params/DeviceLiveRows.h"

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace {

// The data code that all nine live rows share. The refresher's worker keeps one element under it,
// and TargetCount(PacketCode, -1) counts the rows fed from that element.
constexpr int PacketCode = 0x800;

// Each test starts with the device's live rows loaded from the stored form into root_. Tests that
// need traffic call Start first, then drive refresh passes by hand with Pass and move time only
// through clock_.
class DeviceLiveValues : public TSimLinkTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since session_ and the simulated link used by Start belong
        // to it.
        TSimLinkTest::SetUp();
        // The engine model stands still at full throttle, so every read gives one packet.
        SetEnv("SERQOR_SIM_TIME_MS", "16000");
        // Each handler name gets a lambda that counts its calls in calls_. The form's OnGetData
        // references are resolved by name through methods_, so a row's event shows up as a count.
        for (const char* handler : DeviceLiveHandlers)
            methods_.Add<void(TComponent*)>(handler, [this, handler](TComponent*) { ++calls_[handler]; });
        std::string error;
        // An ASSERT in SetUp ends the test at once if the form fails to load, and error carries
        // the loader's message.
        ASSERT_TRUE(LoadDeviceLiveRows(VQP_DEVICE_FORM, *root_, methods_, error)) << error;
        // The refresher is found under the component name the form gives it. A null result means
        // the form has no such component or it is of another class.
        refresher_ = dynamic_cast<TDataRefresher*>(root_->FindComponent("DataRefresher"));
        ASSERT_NE(refresher_, nullptr);
    }
    void TearDown() override
    {
        // The form's components go first, then the process-wide clock is cleared, so nothing later
        // reads clock_, which dies with the fixture.
        root_.reset();
        SetClock(nullptr);
        TSimLinkTest::TearDown();
    }

    // A missing or wrong-class row records a non-fatal failure and hands back fallback_, so the
    // test goes on without dereferencing null.
    TQorPacketData& Live(const std::string& name)
    {
        auto* live = dynamic_cast<TQorPacketData*>(root_->FindComponent(name));
        EXPECT_NE(live, nullptr) << name;
        return live ? *live : fallback_;
    }

    // The link up on the test's EEPROM, the refresher on it and running, on
    // a clock the test moves.
    void Start()
    {
        // Connects before the refresher is given the connection. The manual clock is installed
        // before enabling, so every due time the refresher computes comes from clock_.
        ASSERT_TRUE(session_.Connect());
        SetClock(&clock_);
        refresher_->SetConnection(&session_.Connection());
        refresher_->SetEnabled(true);
    }
    // One synchronous refresh pass. No background timing is involved, so each delivery happens
    // exactly where a test calls Pass.
    void Pass() { refresher_->Worker().RefreshPass(); }

    TMethodTable methods_;
    // The number of calls per handler name. A handler that never ran has no entry until operator[]
    // reads it.
    std::map<std::string, int> calls_;
    std::unique_ptr<TComponent> root_ = std::make_unique<TComponent>(nullptr);
    TDataRefresher* refresher_ = nullptr;
    // An ownerless row, returned by Live only when a lookup fails.
    TQorPacketData fallback_{nullptr};
    // The clock starts at 100000 and moves only through Advance.
    TManualClock clock_{100000};
};

TEST_F(DeviceLiveValues, EveryRowRegistersAt100msUnderOneSharedElement)
{
    // Each row's byte position in the packet. DeviceLiveRows lists the rows in this same order,
    // which the next test relies on when it indexes the packet.
    const std::map<std::string, int> offsets = {
        {"VAL_GIRI", 0},          {"VALORE_LAMBDA", 1}, {"VALOR_TPS", 2},
        {"VALORE_MINIMO_TPS", 3}, {"POSIZIONE_ATTUATORE", 4}, {"VALORE_POSIZIONE_DEFAULT", 5},
        {"FASCIA_LAMBDA", 6},     {"FASCIA_TPS", 7},    {"VAL_TEMPERATURA", 8}};
    for (const char* name : DeviceLiveRows) {
        SCOPED_TRACE(name);
        TQorPacketData& live = Live(name);
        EXPECT_EQ(live.Offset(), offsets.at(name));
        EXPECT_EQ(live.TimeInterval(), 100);
        EXPECT_TRUE(live.Active());
        EXPECT_TRUE(live.Registered());
        EXPECT_EQ(live.DataRefresher(), refresher_);
        EXPECT_EQ(live.DataCode(), static_cast<std::uint32_t>(PacketCode));
        EXPECT_TRUE(live.DisableLimits());
        EXPECT_EQ(live.DataMask(), 0xFF);
    }
    // All nine rows hang off a single worker element as nine targets of PacketCode.
    EXPECT_EQ(refresher_->Worker().ElementCount(), 1);
    EXPECT_EQ(refresher_->Worker().TargetCount(PacketCode, -1), 9);
    EXPECT_EQ(MethodName(Live("VAL_GIRI").OnGetData), "VAL_GIRIGetData");
    EXPECT_EQ(MethodName(Live("FASCIA_TPS").OnGetData), "FASCIA_TPSGetData");
    EXPECT_EQ(Live("VAL_TEMPERATURA").ConversionTableCount(), 48);
}

TEST_F(DeviceLiveValues, PassDeliversThePacketEvery100ms)
{
    // ASSERT_NO_FATAL_FAILURE is needed because an ASSERT inside Start only returns from Start,
    // not from the test.
    ASSERT_NO_FATAL_FAILURE(Start());
    // On the first pass no row has been delivered yet, so every active row is due.
    Pass();
    const std::vector<unsigned char> packet = session_.Packet();
    ASSERT_EQ(packet.size(), 9u);
    // With mask 0xFF, each raw Value equals the packet byte at the row's offset.
    for (int offset = 0; offset < 9; ++offset)
        EXPECT_EQ(Live(DeviceLiveRows[offset]).Value(), packet[static_cast<std::size_t>(offset)])
            << DeviceLiveRows[offset];
    ASSERT_LT(packet[0], 255) << "the engine runs";
    // The speed is 117000 divided by the byte, rounded to tens. For example, a byte of 78 gives
    // 117000 / 78 = 1500.
    EXPECT_DOUBLE_EQ(Live("VAL_GIRI").GetDouble(), std::round(117000.0 / packet[0] / 10) * 10);
    // Lambda is 5 × byte / 255, rounded to hundredths. For example, a byte of 51 gives 1.00.
    EXPECT_DOUBLE_EQ(Live("VALORE_LAMBDA").GetDouble(), std::round(5.0 * packet[1] / 255 * 100) / 100);
    EXPECT_DOUBLE_EQ(Live("POSIZIONE_ATTUATORE").GetDouble(), packet[4]);
    // Only a range is checked for temperature, since the value comes from the simulated model.
    EXPECT_GT(Live("VAL_TEMPERATURA").GetDouble(), 14);
    EXPECT_LT(Live("VAL_TEMPERATURA").GetDouble(), 91);
    // Map equality also proves that no other counted handler ran on the first pass.
    EXPECT_EQ(calls_, (std::map<std::string, int>{
                          {"FASCIA_LAMBDAGetData", 1}, {"FASCIA_TPSGetData", 1}, {"VAL_GIRIGetData", 1}}));

    // Exactly 100 ms after the last delivery is not yet due, while 101 ms is. A row falls due only
    // once more than its interval has passed.
    clock_.Advance(100);
    Pass();
    EXPECT_EQ(calls_["VAL_GIRIGetData"], 1) << "not due before 100 ms have passed";
    clock_.Advance(1);
    Pass();
    EXPECT_EQ(calls_["VAL_GIRIGetData"], 2);
    EXPECT_EQ(calls_["FASCIA_TPSGetData"], 2);
}

TEST_F(DeviceLiveValues, InactiveValueGetsNothingUntilActiveAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TQorPacketData& speed = Live("VAL_GIRI");
    // An inactive row is skipped by the pass and keeps its raw value of 0.
    speed.SetActive(false);
    Pass();
    EXPECT_EQ(calls_["VAL_GIRIGetData"], 0);
    EXPECT_EQ(calls_["FASCIA_TPSGetData"], 1);
    EXPECT_EQ(speed.Value(), 0);
    speed.SetActive(true);
    // This pass runs at the same clock time, so FASCIA_TPS (0 ms since delivery) is not due.
    // VAL_GIRI, never delivered, is due.
    Pass();
    EXPECT_EQ(calls_["VAL_GIRIGetData"], 1) << "never delivered, so due at once";
    EXPECT_EQ(calls_["FASCIA_TPSGetData"], 1);
    EXPECT_NE(speed.Value(), 0);
}

TEST_F(DeviceLiveValues, MovedInactiveValueStaysSuspended)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TQorPacketData& speed = Live("VAL_GIRI");
    speed.SetActive(false);
    // Changing the serial code moves the row, even while inactive, to a target under PacketCode |
    // 7 = 0x807.
    speed.SetSerialCode(7);
    EXPECT_EQ(refresher_->Worker().TargetCount(PacketCode, -1), 8);
    EXPECT_EQ(refresher_->Worker().TargetCount(PacketCode | 7, -1), 1);
    // Back under the packet's own code, the one the ECU serves.
    speed.SetSerialCode(0);
    // Moving back merges the row into the existing element rather than adding a second one.
    EXPECT_EQ(refresher_->Worker().ElementCount(), 1);
    EXPECT_EQ(refresher_->Worker().TargetCount(PacketCode, -1), 9);
    // The move does not make the row active, so it still receives nothing.
    Pass();
    EXPECT_EQ(calls_["VAL_GIRIGetData"], 0);
    EXPECT_EQ(calls_["FASCIA_TPSGetData"], 1);
    speed.SetActive(true);
    Pass();
    EXPECT_EQ(calls_["VAL_GIRIGetData"], 1);
}

TEST_F(DeviceLiveValues, SavedRowsReadBackWithTheirRegistration)
{
    // Both link and parameter classes must be registered for the form to be saved and read back.
    TClassRegistry classes;
    RegisterLinkClasses(classes);
    RegisterParamClasses(classes);
    std::string text;
    std::string error;
    ASSERT_TRUE(SaveTextForm(*root_, classes, text, error)) << error;
    for (const char* expected : {"object VALORE_LAMBDA: TQorPacketData", "TimeInterval = 100", "Offset = 8",
                                 "Active = True", "DataRefresher = DataRefresher", "OnGetData = VAL_GIRIGetData"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // An Offset of 0 is the default and is not written, so the saved VAL_GIRI row has no Offset
    // line.
    EXPECT_EQ(text.find("Offset = 0"), std::string::npos) << "the default is left out";

    TComponent copy(nullptr);
    // Loading with the same methods_ lets OnGetData names resolve again. The loaded rows register
    // with the loaded refresher, not the fixture's.
    ASSERT_TRUE(LoadTextForm(text, copy, classes, &methods_, error)) << error;
    auto* refresher = dynamic_cast<TDataRefresher*>(copy.FindComponent("DataRefresher"));
    ASSERT_NE(refresher, nullptr);
    EXPECT_EQ(refresher->Worker().TargetCount(PacketCode, -1), 9);
    auto* temperature = dynamic_cast<TQorPacketData*>(copy.FindComponent("VAL_TEMPERATURA"));
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(temperature->Offset(), 8);
    // The converted temperature comes from the row's loaded conversion table.
    EXPECT_EQ(temperature->ConvertValueToUser(128), 25);
}

} // namespace
