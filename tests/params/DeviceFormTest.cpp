// The number rows of the device's own parameter table, read from its stored
// form, convert as the device expects.
#include "link/LinkClasses.h"
#include "params/ParamClasses.h"
#include "params/TQorNumber.h"
#include "platform/FormStreaming.h"
#include "platform/TextForm.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The table's link and numbers under a plain root, with its event handlers.
class DeviceRows : public testing::Test {
protected:
    // The environment variable is set before any row is loaded, and the destructor removes it. The
    // five handlers are added before LoadForm, which is given the method table, so event names in
    // the form can bind to them. Each handler appends its own name to calls, which lets tests
    // check which events fired and in what order.
    DeviceRows()
    {
        // The variable names a file inside this fixture's temporary directory, so each test gets
        // its own file.
        setenv("SERQOR_SIM_EEPROM", (dir / "eeprom.bin").c_str(), 1);
        RegisterLinkClasses(classes);
        RegisterParamClasses(classes);
        for (const char* handler : {"TIPO_ACCENSIONESetData", "TIPO_ACCENSIONEGetData", "TIPO_TPSSetData",
                                    "MASSIMA_APERTURA_ATTUATORESetData", "FLAG_GONFIGURAZIONESetData"})
            methods.Add<void(TComponent*)>(handler, [this, handler](TComponent*) { calls.push_back(handler); });

        TFormObject table;
        std::string error;
        // ReadFile gives an empty string when the file cannot be opened, so this parse check is
        // where a bad path would show up.
        const bool parsed = ParseTextForm(ReadFile(VQP_DEVICE_FORM), table, error);
        EXPECT_TRUE(parsed) << error;
        // Only the TQorNumber and TQorConnection children are copied under a new root named
        // Module, and every other child of the table is dropped. The expected count is 27 of these
        // children.
        TFormObject rows{"TComponent", "Module", {}, {}};
        for (const TFormObject& child : table.children)
            if (child.className == "TQorNumber" || child.className == "TQorConnection")
                rows.children.push_back(child);
        EXPECT_EQ(rows.children.size(), 27u);
        // LoadForm runs only after a successful parse, and every test starts with
        // ASSERT_TRUE(loaded), so a broken form stops each test before it looks up a row.
        loaded = parsed && LoadForm(rows, root, classes, &methods, error);
        EXPECT_TRUE(loaded) << error;
    }
    ~DeviceRows() override { unsetenv("SERQOR_SIM_EEPROM"); }

    // A name that is missing, or that belongs to a component that is not a TQorNumber, records a
    // failure and returns the fallback. The test then keeps running instead of dereferencing null.
    TQorNumber& Row(const char* name)
    {
        auto* n = dynamic_cast<TQorNumber*>(root.FindComponent(name));
        EXPECT_NE(n, nullptr) << name;
        return n ? *n : fallback;
    }

    // dir is declared before root, so it is built before the constructor sets the variable and
    // destroyed after the loaded components.
    TTempDir dir;
    TClassRegistry classes;
    TMethodTable methods;
    std::vector<std::string> calls;
    TComponent root{nullptr};
    TQorNumber fallback{nullptr};
    bool loaded = false;
};

// raw is the device-side integer and user is its converted value. The ECU suite reads the same
// pair in the other direction.
struct TRowCase {
    const char* row;
    int raw;
    double user;
};

// A failing case is labelled in the output by its row name and raw value.
void PrintTo(const TRowCase& c, std::ostream* os)
{
    *os << c.row << " " << c.raw;
}

class DeviceRowToUser : public DeviceRows, public testing::WithParamInterface<TRowCase> {};

TEST_P(DeviceRowToUser, Converts)
{
    ASSERT_TRUE(loaded);
    // For TIPO_EMULAZIONE the pairs 32→0, 64→1 and 0→2 show that user values do not follow the
    // order of the raw values.
    EXPECT_DOUBLE_EQ(Row(GetParam().row).ConvertValueToUser(GetParam().raw), GetParam().user);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceRowToUser,
                         testing::Values(TRowCase{"TIPO_EMULAZIONE", 32, 0}, TRowCase{"TIPO_EMULAZIONE", 64, 1},
                                         TRowCase{"TIPO_EMULAZIONE", 0, 2}, TRowCase{"TEMPO_SOVRAPPOSIZIONE", 101, 0.4},
                                         TRowCase{"RITARDO_LETTURA_SONDA", 1, 5}, TRowCase{"TipoSensore", 3, -10000001},
                                         TRowCase{"TIPO_COMMUTATORE", 132, 1}, TRowCase{"TIPO_TPS", 0xA5, 5},
                                         TRowCase{"TEMPERATURA_PER_CAMBIO", 128, 25},
                                         TRowCase{"GiriCutOff", 78, 1500}, TRowCase{"TPS_PER_AFFONDATA", 143, 2.8}));

class DeviceRowToEcu : public DeviceRows, public testing::WithParamInterface<TRowCase> {};

TEST_P(DeviceRowToEcu, Converts)
{
    ASSERT_TRUE(loaded);
    // The round trip is checked for some forward pairs, such as 0.4→101 for TEMPO_SOVRAPPOSIZIONE,
    // and for two rows that the forward suite does not cover.
    EXPECT_EQ(Row(GetParam().row).ConvertValueToEcu(GetParam().user, nullptr), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceRowToEcu,
                         testing::Values(TRowCase{"TIPO_EMULAZIONE", 64, 1}, TRowCase{"TEMPO_SOVRAPPOSIZIONE", 101, 0.4},
                                         TRowCase{"TEMPERATURA_PER_CAMBIO", 128, 25},
                                         TRowCase{"GiriPerCambio", 59, 2000},
                                         TRowCase{"MINIMA_APERTURA_ATTUATORE", 20, 5}));

TEST_F(DeviceRows, EveryRowStartsFromItsDefault)
{
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Row("TIPO_ACCENSIONE").Value(), 4);
    EXPECT_EQ(Row("TIPO_EMULAZIONE").Value(), 64);
    EXPECT_EQ(Row("TEMPO_SOVRAPPOSIZIONE").Value(), 101);
    EXPECT_EQ(Row("GiriCutOff").Value(), 78);
    EXPECT_EQ(Row("FLAG_GONFIGURAZIONE").Value(), 32);
    // A shared byte is merged with a read; the link is loaded but not up, so the
    // held value counts and the rows' read events fire.
    EXPECT_EQ(calls, (std::vector<std::string>{"TIPO_ACCENSIONEGetData", "TIPO_TPSSetData"}));
}

TEST_F(DeviceRows, OverSpeedDefaultNeedsTheLimitsOff)
{
    ASSERT_TRUE(loaded);
    // The stored value starts at 15. The reset runs with limits disabled, and the limits are
    // turned back on afterwards. After that the default raw value 10 reads back as 11700.
    TQorNumber& overSpeed = Row("GiriFuoriGiri");
    EXPECT_EQ(overSpeed.Value(), 15);
    overSpeed.SetDisableLimits(true);
    ASSERT_TRUE(overSpeed.ResetDefault(false));
    overSpeed.SetDisableLimits(false);
    EXPECT_EQ(overSpeed.Value(), 10);
    EXPECT_EQ(overSpeed.GetDouble(), 11700);
}

TEST_F(DeviceRows, HandlersAreBoundByName)
{
    ASSERT_TRUE(loaded);
    TQorNumber& ignition = Row("TIPO_ACCENSIONE");
    EXPECT_EQ(MethodName(ignition.OnSetData), "TIPO_ACCENSIONESetData");
    EXPECT_EQ(MethodName(ignition.OnGetData), "TIPO_ACCENSIONEGetData");
    // Events that fired during loading are cleared, so only the single-byte UpdateData is
    // recorded, and it fires just TIPO_TPS's SetData handler.
    calls.clear();
    unsigned char raw[] = {2};
    Row("TIPO_TPS").UpdateData(raw);
    EXPECT_EQ(calls, std::vector<std::string>{"TIPO_TPSSetData"});
}

} // namespace
