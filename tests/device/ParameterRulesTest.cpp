// The rules that tie rows together, against the simulated ECU: shared bytes,
// engine speeds kept in RPM across ignition types, the throttle direction,
// the actuator limits, the stopped engine and the band lamps.
#include "params/TQorPacketData.h"
#include "tests/device/DeviceFixture.h"

#include <array>

namespace {

using TLamps = std::vector<std::pair<std::string, int>>;

// A packet as the refresher hands it over: the length word, then the data bytes.
std::array<unsigned char, 13> Packet(int offset, int value)
{
    // The first four bytes form the length word, which holds 9, and nine data bytes follow, hence
    // 13.
    std::array<unsigned char, 13> packet{9, 0, 0, 0};
    // The offset counts from the first data byte, so it must lie in 0..8.
    packet[static_cast<std::size_t>(4 + offset)] = static_cast<unsigned char>(value);
    return packet;
}

TEST_F(TDeviceTest, WritingTheChangeoverTypeKeepsTheOtherBitsOfItsByte)
{
    ASSERT_TRUE(CreateConnected());
    // Three cylinders, emulation "Massa".
    ASSERT_TRUE(SetEcuByte(163, 0x26));
    ASSERT_TRUE(Number("TIPO_CAMBIO").SetInt(1));
    // Type 1 adds bit 0x08 (0x26 becomes 0x2E), and type 0 clears just that bit again.
    EXPECT_EQ(EcuByte(163), 0x2E);
    ASSERT_TRUE(Number("TIPO_CAMBIO").SetInt(0));
    EXPECT_EQ(EcuByte(163), 0x26);
}

// raw is the value of the 0x60 bits in byte 163, and user is the value the parameter shows; the
// order differs, as 32 maps to 0, 64 to 1 and 0 to 2.
struct TEmulationCase {
    int raw;
    int user;
};

class EmulationType : public TDeviceTest, public testing::WithParamInterface<TEmulationCase> {};

TEST_P(EmulationType, ReadsAndWritesThroughItsTable)
{
    ASSERT_TRUE(CreateConnected());
    TQorNumber& emulation = Number("TIPO_EMULAZIONE");
    // 0x0C stands in for the byte's other bits, which reading and writing must leave as they are.
    ASSERT_TRUE(SetEcuByte(163, 0x0C | GetParam().raw));
    ASSERT_TRUE(emulation.Load());
    EXPECT_EQ(emulation.GetInt(), GetParam().user);

    // XOR with 0x60 sets the emulation bits to a different value first, so the check below passes
    // only if SetInt really wrote.
    ASSERT_TRUE(SetEcuByte(163, 0x0C | (GetParam().raw ^ 0x60)));
    ASSERT_TRUE(emulation.SetInt(GetParam().user));
    EXPECT_EQ(EcuByte(163), 0x0C | GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Table, EmulationType,
                         testing::Values(TEmulationCase{32, 0}, TEmulationCase{64, 1}, TEmulationCase{0, 2}));

TEST_F(TDeviceTest, EmulationDefaultWritesRaw64)
{
    ASSERT_TRUE(CreateConnected());
    // Only the 0x04 bit set, so the default's own bits can be seen.
    ASSERT_TRUE(SetEcuByte(163, 0x04));
    ASSERT_TRUE(Number("TIPO_EMULAZIONE").ResetDefault(true));
    // The default writes raw 64 into the 0x60 bits, and 0x04 stays: 0x44.
    EXPECT_EQ(EcuByte(163), 0x44);
}

struct TIgnitionCase {
    int type;
    double coefficient;
};

class IgnitionType : public TDeviceTest, public testing::WithParamInterface<TIgnitionCase> {};

TEST_P(IgnitionType, ReadingItSetsTheEngineSpeedCoefficient)
{
    ASSERT_TRUE(CreateConnected());
    // The ignition type is read from the low three bits of byte 163.
    ASSERT_TRUE(SetEcuByte(163, 0x40 | GetParam().type));
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").Load());
    for (const char* name : {"VAL_GIRI", "GiriPerCambio", "GiriSbananata", "GiriCutOff", "GiriFuoriGiri"})
        EXPECT_EQ(table->Row(name)->CoeffB(), GetParam().coefficient) << name;
}

// Types 0, 4, 5 and 7 share 117000, and types 2 and 6 share 78000.
INSTANTIATE_TEST_SUITE_P(Types, IgnitionType,
                         testing::Values(TIgnitionCase{0, 117000}, TIgnitionCase{1, 93600}, TIgnitionCase{2, 78000},
                                         TIgnitionCase{3, 58500}, TIgnitionCase{4, 117000},
                                         TIgnitionCase{5, 117000}, TIgnitionCase{6, 78000},
                                         TIgnitionCase{7, 117000}));

TEST_F(TDeviceTest, CutOffSpeedStaysInRpmAcrossAChangeToEightCylinders)
{
    ASSERT_TRUE(CreateConnected());
    // 117000 / 78 = 1500 RPM under the starting ignition type.
    ASSERT_EQ(EcuByte(204), 78);
    ASSERT_EQ(Number("GiriCutOff").GetDouble(), 1500);
    const std::uint32_t before = clock.TickCount();

    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetInt(3));
    // Changing the ignition type takes exactly 1000 ticks of the simulated clock.
    EXPECT_EQ(clock.TickCount() - before, 1000u);
    EXPECT_EQ(EcuByte(163) & 0x07, 3);
    // Rescaled so that the RPM holds: 58500 / 39 = 1500.
    EXPECT_EQ(EcuByte(204), 39);
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 1500);
}

TEST_F(TDeviceTest, RawSpeedReadsByTheIgnitionTypeReadFromTheEcu)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(SetEcuByte(163, 0x46));
    ASSERT_TRUE(SetEcuByte(204, 39));
    // A full read takes in the ignition type (0x46 & 0x07 = 6, so 78000) along with byte 204, and
    // 78000 / 39 = 2000.
    table->ReadAllFromEcu();
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 2000);
}

TEST_F(TDeviceTest, OverSpeedProtectionOffSurvivesAChangeOfIgnitionType)
{
    ASSERT_TRUE(CreateConnected());
    // 11700 RPM is raw 10 under 117000.
    ASSERT_EQ(Number("GiriFuoriGiri").GetDouble(), 11700);
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetInt(3));
    // Under type 3 the raw byte becomes 5 (58500 / 5 = 11700), and under type 1 it becomes 8
    // (93600 / 8 = 11700).
    EXPECT_EQ(EcuByte(225), 5);
    EXPECT_EQ(Number("GiriFuoriGiri").GetDouble(), 11700);
    // The rescaled value still keeps its limits in force.
    EXPECT_FALSE(Number("GiriFuoriGiri").DisableLimits());
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetInt(1));
    EXPECT_EQ(EcuByte(225), 8);
    EXPECT_EQ(Number("GiriFuoriGiri").GetDouble(), 11700);
}

TEST_F(TDeviceTest, ReversedThrottleSensorInvertsTheThrottleVoltages)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(SetEcuByte(166, 51));
    ASSERT_TRUE(Number("TIPO_TPS").SetInt(3));
    // Type 3 goes into the top three bits of byte 164: 3 << 5 = 0x60.
    EXPECT_EQ(EcuByte(164) & 0xE0, 0x60);
    // Raw 51 reads 1.0 V straight, and reversed it reads 5 − 1.0 = 4.0 V.
    EXPECT_DOUBLE_EQ(Number("TPS_PER_AFFONDATA").GetDouble(), 4.0);
    TQorPacketData* idle = table->LiveValue("VALORE_MINIMO_TPS");
    EXPECT_EQ(idle->CoeffA(), -5);
    // 1275 = 5 × 255, so a raw reading r becomes 1275 − 5r: the straight scale run backwards.
    EXPECT_EQ(idle->CoeffB(), 1275);
    // The live throttle voltage and the hysteresis keep their direction.
    EXPECT_EQ(table->LiveValue("VALOR_TPS")->CoeffA(), 5);
    EXPECT_EQ(Number("ISTERESI_MINIMO_TPS").CoeffA(), 5);

    ASSERT_TRUE(Number("TIPO_TPS").SetInt(0));
    EXPECT_DOUBLE_EQ(Number("TPS_PER_AFFONDATA").GetDouble(), 1.0);
    EXPECT_EQ(idle->CoeffA(), 5);
    // Setting the type back restores the straight coefficients.
    EXPECT_EQ(idle->CoeffB(), 0);
}

TEST_F(TDeviceTest, ActuatorLimitsBoundTheDefaultAndCutOffPositions)
{
    ASSERT_TRUE(CreateConnected());
    const std::uint32_t before = clock.TickCount();
    ASSERT_TRUE(Number("MINIMA_APERTURA_ATTUATORE").SetInt(50));
    ASSERT_TRUE(Number("MASSIMA_APERTURA_ATTUATORE").SetInt(200));
    // The two limit writes together take 200 ticks of the simulated clock.
    EXPECT_EQ(clock.TickCount() - before, 200u);
    EXPECT_EQ(Number("POSIZIONE_DEFAULT").ValueMin(), 50);
    EXPECT_EQ(Number("POSIZIONE_DEFAULT").ValueMax(), 200);
    // The cut-off position keeps its lower bound of 20; only its upper bound follows the maximum.
    EXPECT_EQ(Number("POSIZIONE_IN_CUTOFF").ValueMin(), 20);
    EXPECT_EQ(Number("POSIZIONE_IN_CUTOFF").ValueMax(), 200);

    ASSERT_TRUE(Number("POSIZIONE_DEFAULT").SetInt(30));
    // Asked values are clamped to the limits: 30 becomes 50, and below 230 becomes 200.
    EXPECT_EQ(EcuByte(168), 50);
    ASSERT_TRUE(Number("POSIZIONE_IN_CUTOFF").SetInt(230));
    EXPECT_EQ(EcuByte(206), 200);
}

class ActuatorLimitsAtOneValue : public TDeviceTest, public testing::WithParamInterface<bool> {};

// Minimum first, then maximum, or the other way round: each limit setter
// meets the other at 100.
TEST_P(ActuatorLimitsAtOneValue, HoldTheDefaultPositionThere)
{
    ASSERT_TRUE(CreateConnected());
    // true sets the minimum first, and false the maximum first, so both orders meet at 100.
    const char* first = GetParam() ? "MINIMA_APERTURA_ATTUATORE" : "MASSIMA_APERTURA_ATTUATORE";
    const char* second = GetParam() ? "MASSIMA_APERTURA_ATTUATORE" : "MINIMA_APERTURA_ATTUATORE";
    ASSERT_TRUE(Number(first).SetInt(100));
    ASSERT_TRUE(Number(second).SetInt(100));
    EXPECT_EQ(Number("POSIZIONE_DEFAULT").ValueMin(), 100);
    EXPECT_EQ(Number("POSIZIONE_DEFAULT").ValueMax(), 100);
    EXPECT_EQ(Number("POSIZIONE_IN_CUTOFF").ValueMax(), 100);
    for (int asked : {30, 100, 200}) {
        ASSERT_TRUE(Number("POSIZIONE_DEFAULT").SetInt(asked));
        // Below, at and above the single allowed value, each write stores 100.
        EXPECT_EQ(EcuByte(168), 100) << asked;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ActuatorLimitsAtOneValue, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& c) {
                             // Names the two instances after the order, since a bool gives no
                             // readable name.
                             return std::string(c.param ? "MinimumFirst" : "MaximumFirst");
                         });

TEST_F(TDeviceTest, SpeedTheIgnitionRuleCouldNotWriteIsNamed)
{
    // The simulator fails every write to byte 204.
    SetEnv("SERQOR_SIM_FAULTS", "write@204");
    ASSERT_TRUE(CreateConnected());
    // The ignition change itself still reports success, and the failure surfaces as one error
    // message naming the row.
    EXPECT_TRUE(Number("TIPO_ACCENSIONE").SetInt(3));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "It's impossible to write GiriCutOff to the ECU (link error 5): its engine speed "
                                   "no longer matches the ignition type");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    // The others were kept in RPM.
    EXPECT_EQ(EcuByte(223), 29);
    // Byte 223 was rescaled to 29, and byte 204 kept its old 78 because its write failed.
    EXPECT_EQ(EcuByte(204), 78);
}

TEST_F(TDeviceTest, SpeedSwitchedOffStaysOffAcrossIgnitionTypes)
{
    ASSERT_TRUE(CreateConnected());
    // Raw 0 in byte 213 is a speed that is switched off.
    ASSERT_EQ(EcuByte(213), 0);
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetInt(3));
    // It stays 0 under the new type, and no message is raised for it.
    EXPECT_EQ(EcuByte(213), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TDeviceTest, OptionFlagsShowTheirFields)
{
    ASSERT_TRUE(CreateConnected());
    TRecordingConfigWindow window;
    table->SetConfigWindow(&window);
    window.checked["QorCheckBoxAff"] = true;
    window.checked["QorCheckBoxDef"] = true;
    // Flags 0x29 together with the two checked boxes decide the shown fields: both Aff fields and
    // the Def field shown, and both cut-off fields hidden.
    ASSERT_TRUE(Number("FLAG_GONFIGURAZIONE").SetInt(0x29));
    EXPECT_EQ(window.visibility, (std::map<std::string, bool>{{"QorValEditPosAff", true},
                                                              {"QorValEditTPSAff", true},
                                                              {"QorValEditGiriCutOff", false},
                                                              {"QorValEditPosCutOff", false},
                                                              {"QorValEditPosDef", true}}));
    // Detached before the local window goes out of scope.
    table->SetConfigWindow(nullptr);
}

TEST_F(TDeviceTest, StoppedEngineReadsZeroUntilTheNextSpeed)
{
    ASSERT_TRUE(CreateTable());
    TQorPacketData* speed = table->LiveValue("VAL_GIRI");
    auto stopped = Packet(0, 255);
    speed->UpdateData(stopped.data());
    // Raw 255 reads 0 and turns off the formula.
    EXPECT_EQ(speed->GetDouble(), 0);
    EXPECT_EQ(speed->Transformation(), ttNone);

    auto running = Packet(0, 117);
    speed->UpdateData(running.data());
    EXPECT_EQ(speed->Transformation(), ttFormula);
    // Raw 117 brings the formula back: 117000 / 117 = 1000 RPM.
    EXPECT_EQ(speed->GetDouble(), 1000);
}

TEST_F(TDeviceTest, BandValuesLightOneLampEach)
{
    ASSERT_TRUE(CreateTable());
    TRecordingConfigWindow window;
    table->SetConfigWindow(&window);
    auto throttle = Packet(7, 2);
    table->LiveValue("FASCIA_TPS")->UpdateData(throttle.data());
    // The unlit lamps are set to 0 first and the lit one to 100 last, so band 2 lights only TPS2.
    EXPECT_EQ(window.lamps, (TLamps{{"LMDProgressFillTPS0", 0},
                                    {"LMDProgressFillTPS1", 0},
                                    {"LMDProgressFillTPS3", 0},
                                    {"LMDProgressFillTPS2", 100}}));

    window.lamps.clear();
    auto lambda = Packet(6, 0);
    table->LiveValue("FASCIA_LAMBDA")->UpdateData(lambda.data());
    // The lambda band has three lamps, and band 0 lights Lambda0.
    EXPECT_EQ(window.lamps, (TLamps{{"LMDProgressFillLambda1", 0},
                                    {"LMDProgressFillLambda2", 0},
                                    {"LMDProgressFillLambda0", 100}}));
    table->SetConfigWindow(nullptr);
}

TEST_F(TDeviceTest, BandValuesOutsideTheirLampsLeaveTheLampsAlone)
{
    ASSERT_TRUE(CreateTable());
    TRecordingConfigWindow window;
    table->SetConfigWindow(&window);
    auto throttle = Packet(7, 4);
    table->LiveValue("FASCIA_TPS")->UpdateData(throttle.data());
    auto lambda = Packet(6, 3);
    table->LiveValue("FASCIA_LAMBDA")->UpdateData(lambda.data());
    // Bands 4 and 3 have no lamp, so no lamp is touched at all, not even switched off.
    EXPECT_TRUE(window.lamps.empty());

    // Without a window the band is still taken.
    table->SetConfigWindow(nullptr);
    auto lit = Packet(7, 1);
    table->LiveValue("FASCIA_TPS")->UpdateData(lit.data());
    // With no window, the band value is still stored and read back as 1.
    EXPECT_EQ(table->LiveValue("FASCIA_TPS")->GetInt(), 1);
    EXPECT_TRUE(window.lamps.empty());
}

} // namespace
