/*
 * Gives each device test its own environment and helpers that build the table, connect it and
 * drive the simulated ECU. The constructor saves and clears each listed variable, then points the
 * temporary, config, data and EEPROM paths into the test's folder and installs the manual clock.
 * The destructor undoes this in reverse. ConnectTransfers and ReadAllTransfers keep their result
 * in a function static, so the search runs again only while that result is still zero. EcuByte and
 * SetEcuByte reach the link directly while holding the connection's link lock.
 */
#include "tests/device/DeviceFixture.h"

#include "i18n/TTranslator.h"
#include "link/EcuLink.h"
#include "link/TQorConnection.h"

#include <cstdlib>
#include <mutex>

namespace {

// The variables the fixture or a test may set: each is saved and cleared before the test and put
// back after it.
constexpr const char* ChangedVariables[] = {"SERQOR_SIM_EEPROM",     "SERQOR_SIM_IDENT",  "SERQOR_SIM_VERSION",
                                            "SERQOR_SIM_LATENCY_MS", "SERQOR_SIM_FAULTS", "SERQOR_SIM_TIME_MS",
                                            "TMPDIR",                "XDG_CONFIG_HOME",   "XDG_DATA_HOME"};

} // namespace

TDeviceTest::TDeviceTest()
{
    for (const char* name : ChangedVariables) {
        // The value is copied into saved_ before unsetenv runs, since the pointer getenv returns
        // need not outlive that call.
        if (const char* value = std::getenv(name))
            saved_.emplace_back(name, value);
        unsetenv(name);
    }
    // The temporary folder of saves is the test's own, so that what a save
    // leaves behind is seen.
    std::filesystem::create_directory(dir / "tmp");
    SetEnv("TMPDIR", (dir / "tmp").string());
    SetEnv("XDG_CONFIG_HOME", (dir / "config").string());
    // Restore points too: each test sees only its own.
    SetEnv("XDG_DATA_HOME", (dir / "data").string());
    SetEnv("SERQOR_SIM_EEPROM", (dir / "eeprom.bin").string());
    // The program's clock is the test's manual clock until UseSystemClock or the destructor clears
    // it.
    SetClock(&clock);
}

TDeviceTest::~TDeviceTest()
{
    // The table goes first, so anything it does while being destroyed still sees the test's clock
    // and environment.
    table.reset();
    SetClock(nullptr);
    for (const char* name : ChangedVariables)
        unsetenv(name);
    // Only variables that had a value are set again; the others stay unset.
    for (const auto& [name, value] : saved_)
        setenv(name.c_str(), value.c_str(), 1);
}

void TDeviceTest::SetEnv(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

bool TDeviceTest::CreateTable(const std::string& link)
{
    std::string error;
    table = TSerialDataModule::Create(link, error);
    // EXPECT_NE records the error text but does not stop the test, hence the explicit return
    // below.
    EXPECT_NE(table, nullptr) << error;
    if (!table)
        return false;
    TTranslator& translator = table->Translator();
    translator.SetDllName("Dizionario\\Languages.dll");
    EXPECT_TRUE(translator.LoadLanguages());
    translator.SetLanguage(English);
    return true;
}

bool TDeviceTest::CreateConnected()
{
    // The connect runs only if the table was built, with flags 0.
    return CreateTable() && table->ConnectEcu(TSerialDataModule::UsbPort, 0);
}

bool TDeviceTest::CreateConnectedDroppingAfter(int transfers)
{
    // If ConnectTransfers() gives 30 and transfers is 2, the fault is "drop:32", so the link lasts
    // through the connect and two more transfers.
    SetEnv("SERQOR_SIM_FAULTS", "drop:" + std::to_string(ConnectTransfers() + transfers));
    return CreateConnected();
}

int TDeviceTest::ConnectTransfers()
{
    // Found once, by the simulated ECU itself: the fewest transfers after
    // which the link may drop and the connect still succeed, less one.
    static int transfers = 0;
    // Tries drop:1, drop:2 and so on up to 499: if drop:31 is the first that lets the connect
    // succeed, the result is 30. If none succeeds, it returns 0.
    for (int allowed = 1; transfers == 0 && allowed < 500; ++allowed) {
        SetEnv("SERQOR_SIM_FAULTS", "drop:" + std::to_string(allowed));
        std::string error;
        auto probe = TSerialDataModule::Create({}, error);
        if (probe && probe->ConnectEcu(TSerialDataModule::UsbPort, 0))
            transfers = allowed - 1;
    }
    unsetenv("SERQOR_SIM_FAULTS");
    // The probe connects showed progress windows and the busy cursor, and these are cleared so the
    // test starts with empty records.
    ui.progressWindows.clear();
    ui.busyCursor.clear();
    return transfers;
}

int TDeviceTest::ReadAllTransfers()
{
    static int transfers = 0;
    // Each try builds a fresh table through CreateConnectedDroppingAfter. The first `allowed`
    // whose read-all succeeds is stored as it is, not less one.
    for (int allowed = 1; transfers == 0 && allowed < 500; ++allowed)
        if (CreateConnectedDroppingAfter(allowed) && table->ReadAllFromEcu())
            transfers = allowed;
    table.reset();
    unsetenv("SERQOR_SIM_FAULTS");
    ui.messages.clear();
    ui.progressWindows.clear();
    ui.busyCursor.clear();
    return transfers;
}

TQorNumber& TDeviceTest::Number(const char* name)
{
    // Null either when there is no table or when the table has no row of that name; both throw.
    TQorNumber* row = table ? table->Number(name) : nullptr;
    if (!row)
        throw std::runtime_error(std::string("no row ") + name);
    return *row;
}

int TDeviceTest::EcuByte(int address)
{
    TQorConnection& connection = table->QorConnection();
    std::lock_guard lock(connection.LinkLock());
    int value = 0;
    // Returns -1 when the read fails. Otherwise it returns the value the link wrote into `value`.
    return EcuLink::ReadAtAddress(connection.Link(), 0, address, &value) ? value : -1;
}

bool TDeviceTest::SetEcuByte(int address, int value)
{
    TQorConnection& connection = table->QorConnection();
    std::lock_guard lock(connection.LinkLock());
    return EcuLink::WriteAtAddress(connection.Link(), 0, address, value);
}
