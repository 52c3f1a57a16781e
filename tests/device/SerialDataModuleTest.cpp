// The device table as built from its compiled-in form: every row in its
// place with its settings, and the walks over the whole table.
#include "i18n/TTranslator.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorPacketData.h"
#include "platform/DynamicLibrary.h"
#include "platform/TMethodTable.h"
#include "storage/TQorRegistryData.h"
#include "storage/TSettingsStore.h"
#include "tests/device/DeviceFixture.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>

namespace {

using testing::ElementsAreArray;

// Checks the device table as its compiled-in form builds it: the names and classes of the
// components in table order, and the settings of each number row and live value, through
// parameterized tests that read one spec row each. Further tests check the shared temperature
// conversion table and the coded choice tables, the walks over the whole table (reset to defaults,
// clearing live values, notifying bound controls), the choice of link library and what happens
// when it is absent, and how a stored language setting picks the texts.
TEST_F(TDeviceTest, ComponentsComeInTableOrder)
{
    ASSERT_TRUE(CreateTable());
    // Lists name and class in the table's component order. The Translator sits between GiriCutOff
    // and GiriFuoriGiri, and ElementsAreArray requires this exact order and count.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"QorConnection", "TQorConnection"},
        {"DataRefresher", "TDataRefresher"},
        {"TIPO_ACCENSIONE", "TQorNumber"},
        {"TIPO_SEGNALE_GIRI", "TQorNumber"},
        {"TIPO_CAMBIO", "TQorNumber"},
        {"TEMPO_SOVRAPPOSIZIONE", "TQorNumber"},
        {"TIPO_TPS", "TQorNumber"},
        {"TIPO_SONDA_LAMBDA", "TQorNumber"},
        {"TIPO_EMULAZIONE", "TQorNumber"},
        {"RITARDO_LETTURA_SONDA", "TQorNumber"},
        {"MASSIMA_APERTURA_ATTUATORE", "TQorNumber"},
        {"MINIMA_APERTURA_ATTUATORE", "TQorNumber"},
        {"FLAG_GONFIGURAZIONE", "TQorNumber"},
        {"POSIZIONE_IN_AFFONDATA", "TQorNumber"},
        {"TPS_PER_AFFONDATA", "TQorNumber"},
        {"POSIZIONE_IN_CUTOFF", "TQorNumber"},
        {"POSIZIONE_DEFAULT", "TQorNumber"},
        {"FLAG_CONFIGURAZIONE_2", "TQorNumber"},
        {"ISTERESI_MINIMO_TPS", "TQorNumber"},
        {"CHECKUP", "TQorNumber"},
        {"VALORE_LAMBDA", "TQorPacketData"},
        {"TEMPERATURA_PER_CAMBIO", "TQorNumber"},
        {"VALOR_TPS", "TQorPacketData"},
        {"VALORE_MINIMO_TPS", "TQorPacketData"},
        {"POSIZIONE_ATTUATORE", "TQorPacketData"},
        {"VALORE_POSIZIONE_DEFAULT", "TQorPacketData"},
        {"FASCIA_TPS", "TQorPacketData"},
        {"FASCIA_LAMBDA", "TQorPacketData"},
        {"TIPO_COMMUTATORE", "TQorNumber"},
        {"RIPROGRAMMAZIONE", "TQorNumber"},
        {"VAL_TEMPERATURA", "TQorPacketData"},
        {"VAL_GIRI", "TQorPacketData"},
        {"GiriPerCambio", "TQorNumber"},
        {"GiriSbananata", "TQorNumber"},
        {"GiriCutOff", "TQorNumber"},
        {"Translator", "TTranslator"},
        {"GiriFuoriGiri", "TQorNumber"},
        {"TipoSensore", "TQorNumber"},
    };
    std::vector<std::pair<std::string, std::string>> actual;
    for (int i = 0; i < table->ComponentCount(); ++i)
        actual.emplace_back(table->Components(i)->Name(), table->Components(i)->ClassName());
    EXPECT_THAT(actual, ElementsAreArray(expected));
    EXPECT_EQ(table->Name(), "SerialDataModule");
    // The connection names its link library and loads it on its own, and the refresher reads
    // through that same connection object.
    EXPECT_EQ(table->QorConnection().DllName(), "SerQorDL.dll");
    EXPECT_TRUE(table->QorConnection().AutoLoadLibrary());
    EXPECT_EQ(table->DataRefresher().Connection(), &table->QorConnection());
}

// One row's expected settings, checked field by field against the TQorNumber of the same name.
struct TNumberSpec {
    const char* name;
    int address; // -1: reached by serial code 0
    int mask;
    TransformationType transformation;
    std::array<double, 4> coeffs;
    const char* unit;
    double precision;
    double valueMin;
    double valueMax;
    bool disableLimits;
    double defaultValue;
    const char* key;
    const char* section;
    int group;
    const char* onSetData;
    const char* onGetData;
};

// Lets googletest print a failing parameter by its row name instead of dumping the struct's bytes.
void PrintTo(const TNumberSpec& expected, std::ostream* os)
{
    *os << expected.name;
}

// The four values match CoeffA to CoeffD of a row, in that order.
constexpr std::array<double, 4> Plain = {1, 0, 0, 1};
constexpr std::array<double, 4> Bits16 = {1, 0, 0, 16};
constexpr std::array<double, 4> Bits8 = {1, 0, 0, 8};
constexpr std::array<double, 4> Bits32 = {1, 0, 0, 32};
constexpr std::array<double, 4> Volts = {5, 0, 0, 255};
constexpr std::array<double, 4> Rpm = {0, 117000, 1, 0};
constexpr std::array<double, 4> Thermistor = {5, 0, -5, 1275};

// One entry per TQorNumber row in the table. TIPO_TPS names its set handler for both callbacks, as
// its row does. GiriFuoriGiri has a default above its ValueMax, which the reset test relies on.
const TNumberSpec NumberSpecs[] = {
    {"TIPO_ACCENSIONE", 163, 0x07, ttNone, Plain, "", 0, 0, 0, true, 4, "TIPO ACCENSIONE", "CONFIGURAZIONE", 0,
     "TIPO_ACCENSIONESetData", "TIPO_ACCENSIONEGetData"},
    {"TIPO_SEGNALE_GIRI", 164, 0x10, ttFormula, Bits16, "", 0, 0, 0, true, 0, "TIPO SEGNALE GIRI", "CONFIGURAZIONE",
     0, "", ""},
    {"TIPO_CAMBIO", 163, 0x08, ttFormula, Bits8, "", 0, 0, 0, true, 0, "TIPO CAMBIO", "CONFIGURAZIONE", 0, "", ""},
    {"TEMPO_SOVRAPPOSIZIONE", 216, 0xFF, ttFormula, {4, -4, 0, 1000}, "s", 0.01, 0, 1.0, false, 0.4,
     "TEMPO DI SOVRAPPOSIZIONE", "CONFIGURAZIONE", 0, "", ""},
    {"TIPO_TPS", 164, 0xE0, ttFormula, Bits32, "", 0, 0, 0, true, 0, "TIPO DI TPS", "CONFIGURAZIONE", 0,
     "TIPO_TPSSetData", "TIPO_TPSSetData"},
    {"TIPO_SONDA_LAMBDA", 165, 0xE0, ttFormula, Bits32, "", 0, 0, 0, true, 0, "TIPO SONDA LAMBDA", "CONFIGURAZIONE",
     0, "", ""},
    {"TIPO_EMULAZIONE", 163, 0x60, ttTabled, Bits32, "", 0, 0, 0, true, 1, "TIPO DI EMULAZIONE", "CONFIGURAZIONE",
     0, "", ""},
    {"RITARDO_LETTURA_SONDA", 205, 0xFF, ttFormula, {5, 0, 0, 1}, "s", 5, 0, 1275, false, 5,
     "RITARDO LETTURA SONDA", "CONFIGURAZIONE", 0, "", ""},
    {"MASSIMA_APERTURA_ATTUATORE", 207, 0xFF, ttNone, Plain, "", 1, 0, 240, false, 240,
     "MASSIMA APERTURA ATTUATORE", "CONFIGURAZIONE", 0, "MASSIMA_APERTURA_ATTUATORESetData",
     "MASSIMA_APERTURA_ATTUATORESetData"},
    {"MINIMA_APERTURA_ATTUATORE", 208, 0xFF, ttNone, Plain, "", 1, 20, 240, false, 20, "MINIMA APERTURA ATTUATORE",
     "CONFIGURAZIONE", 0, "MASSIMA_APERTURA_ATTUATORESetData", "MASSIMA_APERTURA_ATTUATORESetData"},
    {"FLAG_GONFIGURAZIONE", 162, 0xFF, ttNone, Plain, "", 0, 0, 0, true, 32, "FLAG DI CONFIGURAZIONE",
     "CONFIGURAZIONE", 0, "FLAG_GONFIGURAZIONESetData", ""},
    {"POSIZIONE_IN_AFFONDATA", 167, 0xFF, ttNone, Plain, "", 1, 0, 240, false, 100, "POSIZIONE IN AFFONDATA",
     "CONFIGURAZIONE", 0, "", ""},
    {"TPS_PER_AFFONDATA", 166, 0xFF, ttFormula, Volts, "V", 0.1, 0, 5.0, false, 2.8, "TPS PER AFFONDATA",
     "CONFIGURAZIONE", 0, "", ""},
    {"POSIZIONE_IN_CUTOFF", 206, 0xFF, ttNone, Plain, "", 1, 20, 240, false, 80, "POSIZIONE IN CUTOFF",
     "CONFIGURAZIONE", 0, "", ""},
    {"POSIZIONE_DEFAULT", 168, 0xFF, ttNone, Plain, "", 1, 20, 240, false, 100, "POSIZIONE DEFAULT FISSO",
     "CONFIGURAZIONE", 0, "", ""},
    {"FLAG_CONFIGURAZIONE_2", 164, 0x08, ttNone, Plain, "", 0, 0, 0, true, 0, "FLAG CONFIGURAZIONE 2",
     "CONFIGURAZIONE", 0, "", ""},
    {"ISTERESI_MINIMO_TPS", 194, 0xFF, ttFormula, Volts, "V", 0.01, 0, 0.5, false, 0.14, "ISTERESI MINIMO TPS",
     "CONFIGURAZIONE", 0, "", ""},
    {"CHECKUP", 161, 0xFF, ttNone, Plain, "", 1, 0, 0, true, 0, "CHECKUP", "CONFIGURAZIONE", 0, "", ""},
    {"TEMPERATURA_PER_CAMBIO", 224, 0xFF, ttNonLinearTabled, Thermistor, "\u00b0C", 1, 0, 40, false, 25,
     "TEMPERATURA PER CAMBIO", "CONFIGURAZIONE", 0, "", ""},
    {"TIPO_COMMUTATORE", 226, 0xFF, ttTabled, Plain, "", 0, 0, 0, true, 0, "TIPO COMMUTATORE", "CONFIGURAZIONE", 0,
     "", ""},
    {"RIPROGRAMMAZIONE", -1, 0xFF, ttNone, Plain, "", 0, 0, 0, true, 0, "RIPROGRAMMAZIONE", "COMANDI", 0, "", ""},
    {"GiriPerCambio", 223, 0xFF, ttFormula, Rpm, "RPM", 100, 0, 6000, false, 2000, "RIFERIMENTO GIRI CAMBIO",
     "CONFIGURAZIONE", 1, "", ""},
    {"GiriSbananata", 213, 0xFF, ttFormula, Rpm, "RPM", 100, 0, 8000, false, 0, "GIRI_SBANANATA", "CONFIGURAZIONE",
     1, "", ""},
    {"GiriCutOff", 204, 0xFF, ttFormula, Rpm, "RPM", 100, 0, 8000, false, 1500, "GIRI CUTOFF", "CONFIGURAZIONE", 1,
     "", ""},
    {"GiriFuoriGiri", 225, 0xFF, ttFormula, Rpm, "RPM", 100, 0, 8000, false, 12000, "GIRI FUORI GIRI",
     "CONFIGURAZIONE", 1, "", ""},
    {"TipoSensore", 164, 0x07, ttTabled, Plain, "", 0, 0, 0, true, 0, "TIPO DI SENSORE", "CONFIGURAZIONE", 0, "", ""},
};

// Pairs the device fixture with one TNumberSpec per test instance, so each row passes or fails on
// its own.
class DeviceNumberRow : public TDeviceTest, public testing::WithParamInterface<TNumberSpec> {};

TEST_P(DeviceNumberRow, HasItsSettings)
{
    ASSERT_TRUE(CreateTable());
    const TNumberSpec& expected = GetParam();
    TQorNumber& row = Number(expected.name);
    // A row with no address is reached by serial code and reports address 0.
    EXPECT_EQ(row.ByAddress(), expected.address >= 0);
    EXPECT_EQ(row.Address(), expected.address >= 0 ? expected.address : 0);
    EXPECT_EQ(row.SerialCode(), 0);
    EXPECT_EQ(row.DataLength(), 1);
    EXPECT_FALSE(row.Signed());
    EXPECT_EQ(row.RowIndex(), -1);
    EXPECT_EQ(row.ColIndex(), -1);
    EXPECT_EQ(row.DataMask(), expected.mask);
    EXPECT_EQ(row.Transformation(), expected.transformation);
    // Braces the four coefficients into a std::array so that one comparison checks them all in
    // order.
    EXPECT_EQ((std::array{row.CoeffA(), row.CoeffB(), row.CoeffC(), row.CoeffD()}), expected.coeffs);
    EXPECT_EQ(row.MeasureUnit(), expected.unit);
    EXPECT_DOUBLE_EQ(row.Precision(), expected.precision);
    EXPECT_DOUBLE_EQ(row.ValueMin(), expected.valueMin);
    EXPECT_DOUBLE_EQ(row.ValueMax(), expected.valueMax);
    EXPECT_EQ(row.DisableLimits(), expected.disableLimits);
    EXPECT_DOUBLE_EQ(row.DefaultValue(), expected.defaultValue);
    EXPECT_EQ(row.FileKeyName(), expected.key);
    EXPECT_EQ(row.FileSection(), expected.section);
    EXPECT_EQ(row.DataGroup(), expected.group);
    EXPECT_TRUE(row.StoreUserValue());
    EXPECT_FALSE(row.ReadOnly());
    EXPECT_FALSE(row.OldReadFileMode());
    EXPECT_EQ(row.Connection(), &table->QorConnection());
    // Compares the handler bound to each event by its method name; an empty name means no handler
    // is bound.
    EXPECT_EQ(MethodName(row.OnSetData), expected.onSetData);
    EXPECT_EQ(MethodName(row.OnGetData), expected.onGetData);
}

// CaseName turns each spec into the test case's name.
INSTANTIATE_TEST_SUITE_P(Table, DeviceNumberRow, testing::ValuesIn(NumberSpecs),
                         CaseName{});

// The settings in which live values differ from one another. The values they share are checked as
// constants in the test.
struct TLiveSpec {
    const char* name;
    int offset;
    TransformationType transformation;
    std::array<double, 4> coeffs;
    double precision;
    const char* onGetData;
};

void PrintTo(const TLiveSpec& expected, std::ostream* os)
{
    *os << expected.name;
}

// Offsets 0 to 8 of the refreshed packet, one per live value.
const TLiveSpec LiveSpecs[] = {
    {"VAL_GIRI", 0, ttFormula, Rpm, 10, "VAL_GIRIGetData"},
    {"VALORE_LAMBDA", 1, ttFormula, Volts, 0.01, ""},
    {"VALOR_TPS", 2, ttFormula, Volts, 0.01, ""},
    {"VALORE_MINIMO_TPS", 3, ttFormula, Volts, 0.01, ""},
    {"POSIZIONE_ATTUATORE", 4, ttNone, Plain, 1, ""},
    {"VALORE_POSIZIONE_DEFAULT", 5, ttNone, Plain, 1, ""},
    {"FASCIA_LAMBDA", 6, ttNone, Plain, 0, "FASCIA_LAMBDAGetData"},
    {"FASCIA_TPS", 7, ttNone, Plain, 0, "FASCIA_TPSGetData"},
    {"VAL_TEMPERATURA", 8, ttNonLinearTabled, Thermistor, 1, ""},
};

class DeviceLiveValue : public TDeviceTest, public testing::WithParamInterface<TLiveSpec> {};

TEST_P(DeviceLiveValue, HasItsSettings)
{
    ASSERT_TRUE(CreateTable());
    const TLiveSpec& expected = GetParam();
    TQorPacketData* live = table->LiveValue(expected.name);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->Offset(), expected.offset);
    EXPECT_EQ(live->SerialCode(), 0);
    EXPECT_EQ(live->DataMask(), 0xFF);
    EXPECT_EQ(live->Transformation(), expected.transformation);
    EXPECT_EQ((std::array{live->CoeffA(), live->CoeffB(), live->CoeffC(), live->CoeffD()}), expected.coeffs);
    EXPECT_DOUBLE_EQ(live->Precision(), expected.precision);
    // Live values are read-only and unclamped, and each is refreshed every 100 through the table's
    // single DataRefresher.
    EXPECT_TRUE(live->DisableLimits());
    EXPECT_TRUE(live->ReadOnly());
    EXPECT_EQ(live->TimeInterval(), 100);
    EXPECT_TRUE(live->Active());
    EXPECT_EQ(live->DataRefresher(), &table->DataRefresher());
    EXPECT_EQ(MethodName(live->OnGetData), expected.onGetData);
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceLiveValue, testing::ValuesIn(LiveSpecs),
                         CaseName{});

// Both temperature rows hold one 48-row conversion table that maps ECU values to degrees.
TEST_F(TDeviceTest, TemperatureRowsShareTheFortyEightRowTable)
{
    ASSERT_TRUE(CreateTable());
    // The ECU values fall from 97.578 to 0.00974. Index 16 holds 1.0, which maps to -55 + 5 × 16 =
    // 25.
    const std::vector<double> ecu = {
        97.578,  67.65,   47.538,  33.831,  24.359,  17.753,  13.067,  9.7228,  7.3007,   5.5361,  4.2332,  3.266,
        2.5392,  1.9902,  1.5709,  1.2492,  1.0,     0.805,   0.65326, 0.5329,  0.4371,   0.36,    0.299,   0.2493,
        0.2088,  0.1757,  0.148,   0.1262,  0.1076,  0.09215, 0.07922, 0.0683,  0.05924,  0.05153, 0.04492, 0.0392,
        0.0343,  0.03018, 0.02665, 0.023594, 0.0209, 0.0186,  0.0166,  0.01486, 0.01332,  0.01198, 0.01079, 0.00974};
    for (const char* name : {"TEMPERATURA_PER_CAMBIO", "VAL_TEMPERATURA"}) {
        TQorSerialData* row = table->Row(name);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->ConversionTableCount(), 48) << name;
        for (int i = 0; i < 48; ++i) {
            EXPECT_EQ(row->GetEcuTableValue(i), ecu[static_cast<std::size_t>(i)]) << name << " row " << i;
            // User values step by 5 from -55 at index 0 to 180 at index 47.
            EXPECT_EQ(row->GetUserTableValue(i), -55 + 5 * i) << name << " row " << i;
        }
    }
}

struct TTableSpec {
    const char* name;
    std::vector<double> ecu;
    std::vector<double> user;
};

// Each row maps a coded ECU value to a choice number through its conversion table. For
// TIPO_EMULAZIONE, ECU 64 maps to choice 1.
TEST_F(TDeviceTest, CodedRowsMapTheirChoices)
{
    ASSERT_TRUE(CreateTable());
    const TTableSpec tables[] = {
        {"TIPO_EMULAZIONE", {0, 32, 64}, {2, 0, 1}},
        {"TIPO_COMMUTATORE", {5, 132}, {0, 1}},
        {"TipoSensore", {0, 1, 2, 4}, {0, 1, 2, 3}},
    };
    for (const TTableSpec& expected : tables) {
        TQorSerialData* row = table->Row(expected.name);
        ASSERT_NE(row, nullptr);
        std::vector<double> ecu, user;
        for (int i = 0; i < row->ConversionTableCount(); ++i) {
            ecu.push_back(row->GetEcuTableValue(i));
            user.push_back(row->GetUserTableValue(i));
        }
        EXPECT_EQ(ecu, expected.ecu) << expected.name;
        EXPECT_EQ(user, expected.user) << expected.name;
    }
}

TEST_F(TDeviceTest, ResetAllDefaultsStoresTheOverSpeedDefaultAboveItsLimit)
{
    ASSERT_TRUE(CreateTable());
    // Each of these edits moves a row away from its default, so the reset has something to undo.
    Number("GiriFuoriGiri").SetData(3000);
    Number("TIPO_EMULAZIONE").SetData(2);
    Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.8);
    // Stores each row's default even where it lies outside the row's limits.
    table->ResetAllDefaults();
    // Four cylinders: 12000 RPM is nearest raw 10, 11700 RPM.
    EXPECT_EQ(Number("GiriFuoriGiri").Value(), 10);
    EXPECT_EQ(Number("GiriFuoriGiri").GetDouble(), 11700);
    // The reset stores the value without turning the row's limits off.
    EXPECT_FALSE(Number("GiriFuoriGiri").DisableLimits());
    // Default choice 1 maps to ECU 64 in the TIPO_EMULAZIONE table, and the mask 0x60 keeps only
    // this row's bits of the shared byte.
    EXPECT_EQ(Number("TIPO_EMULAZIONE").Value() & 0x60, 64);
    EXPECT_EQ(Number("TEMPO_SOVRAPPOSIZIONE").Value(), 101);
    // 117000 / 1500 = 78, the raw value of the 1500 RPM default.
    EXPECT_EQ(Number("GiriCutOff").Value(), 78);
    EXPECT_EQ(Number("FLAG_GONFIGURAZIONE").Value(), 32);
}

// A control bound to rows: it hears what they tell their observers.
class TBoundControl : public TComponent, public TMessageRecorder {
public:
    // Made with no owner, so the test's scope alone ends its life.
    TBoundControl() : TComponent(nullptr) {}
};

TEST_F(TDeviceTest, ClearLiveValuesZeroesEveryLiveValueAndKeepsItsConversion)
{
    ASSERT_TRUE(CreateTable());
    TQorPacketData* lambda = table->LiveValue("VALORE_LAMBDA");
    TQorPacketData* speed = table->LiveValue("VAL_GIRI");
    ASSERT_TRUE(lambda && speed);
    // Gives both live values nonzero raw data, so the clear below has something to reset; lambda
    // reads 128 from it.
    unsigned char packet[13] = {9, 0, 0, 0, 117, 128, 30, 40, 50, 60, 1, 2, 128};
    lambda->UpdateData(packet);
    speed->UpdateData(packet);
    ASSERT_EQ(lambda->Value(), 128);
    TBoundControl control;
    // Only lambda has a bound control, so exactly one change message is counted.
    lambda->AddNotificationList(&control);

    // Zeroes the raw values but keeps each row's transformation, so the zero still converts, and
    // lambda reads 0.
    table->ClearLiveValues();
    EXPECT_EQ(lambda->Value(), 0);
    EXPECT_EQ(speed->Value(), 0);
    EXPECT_EQ(lambda->Transformation(), ttFormula);
    EXPECT_EQ(speed->Transformation(), ttFormula);
    EXPECT_EQ(control.Of(WM_DATACHANGED).size(), 1u);
    EXPECT_EQ(lambda->GetDouble(), 0);
}

// One control is bound to a number row and one to a live value, to show that both kinds of row are
// reached.
TEST_F(TDeviceTest, NotifyAllDataTellsEveryBoundControl)
{
    ASSERT_TRUE(CreateTable());
    TBoundControl numberControl, liveControl;
    Number("GiriCutOff").AddNotificationList(&numberControl);
    table->LiveValue("VAL_GIRI")->AddNotificationList(&liveControl);
    table->NotifyAllData();
    // Each control gets exactly one WM_DATACHANGED with both parameters zero.
    for (const TBoundControl* control : {&numberControl, &liveControl}) {
        ASSERT_EQ(control->messages.size(), 1u);
        EXPECT_EQ(control->messages[0].msg, WM_DATACHANGED);
        EXPECT_EQ(control->messages[0].wParam, 0u);
        EXPECT_EQ(control->messages[0].lParam, 0);
    }
}

// Holds the fake link library open beside the table, to reach its counters.
class TFakeLinkProbe {
public:
    // Loads the same library file the table uses, so the counters read here are the ones the
    // table's calls update.
    TFakeLinkProbe() { EXPECT_TRUE(library_.Load("FakeLink_4_9_3.dll")) << library_.LastError(); }
    // Makes the fake library report a live link, so destroying the table has a connection to
    // disconnect.
    void SetConnected(bool connected) { library_.Function<void (*)(int)>("FakeLinkSetConnected")(connected); }
    int DisconnectCalls() const { return Counters()[0]; }
    int DestroyCalls() const { return Counters()[2]; }

private:
    // Index 0 counts disconnects and index 2 counts destroys.
    const int* Counters() const { return library_.Function<const int* (*)()>("FakeLinkCounters")(); }
    TDynamicLibrary library_;
};

// The library name is given when the table is created, before its rows' first reads load any
// library.
TEST_F(TDeviceTest, AnotherLinkLibraryIsNamedBeforeAnythingLoads)
{
    TFakeLinkProbe probe;
    ASSERT_TRUE(CreateTable("FakeLink_4_9_3.dll"));
    EXPECT_EQ(table->QorConnection().DllName(), "FakeLink_4_9_3.dll");
    // The rows' first reads loaded the named library, never the default one.
    EXPECT_TRUE(table->QorConnection().DllLoaded());
    probe.SetConnected(true);
    // Counters are read as a baseline because the rows' reads may already have called into the
    // library.
    const int disconnects = probe.DisconnectCalls();
    const int destroyed = probe.DestroyCalls();

    // Destroying the table disconnects the live link once and destroys the library's connection
    // once.
    table.reset();
    EXPECT_EQ(probe.DisconnectCalls(), disconnects + 1);
    EXPECT_EQ(probe.DestroyCalls(), destroyed + 1);
}

TEST_F(TDeviceTest, TableWithoutItsLinkLibraryStillHoldsItsDefaults)
{
    // A library that cannot be found leaves the connection unloaded, yet the rows still hold their
    // compiled-in defaults.
    ASSERT_TRUE(CreateTable("NoSuchLink.dll"));
    EXPECT_FALSE(table->QorConnection().DllLoaded());
    EXPECT_EQ(Number("TIPO_ACCENSIONE").Value(), 4);
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 1500);
}

TEST_F(TDeviceTest, StoredLanguageChoosesTheTexts)
{
    {
        // The scope closes the settings object before the table is built, so the language is
        // stored when the table looks for it.
        TQorRegistryData settings(nullptr);
        settings.SetKeyName("software\\qor srl\\VQP418");
        // The integer list must name "Language" before SetIntData stores it.
        settings.SetIntegerDataList({"Language=0"});
        settings.SetIntData("Language", 2);
    }
    ASSERT_TRUE(CreateTable());
    ASSERT_TRUE(table->LoadStoredLanguage());
    EXPECT_EQ(table->Translator().Language(), 2);
    // Text 96 in language 2 is "Fehler".
    EXPECT_EQ(table->Text(96), "Fehler");
}

TEST_F(TDeviceTest, WithoutAStoredLanguageTheFirstIsChosenAndNoneIsStored)
{
    ASSERT_TRUE(CreateTable());
    ASSERT_TRUE(table->LoadStoredLanguage());
    // With no stored language, the first one, Italian, is chosen.
    EXPECT_EQ(table->Translator().Language(), Italian);
    EXPECT_EQ(table->Text(96), "Errore");
    // Only read: the choice is the user's to store.
    TSettingsStore store;
    std::int32_t language = 0;
    // Opens without creating the key, and counts a language as stored only if both the open and
    // the read succeed.
    EXPECT_FALSE(store.OpenKey("software\\qor srl\\VQP418", false) && store.ReadInteger("Language", language));
}

} // namespace
