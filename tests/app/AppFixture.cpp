/*
 * Sets up and tears down the per-test program. The constructor saves and clears the simulator and
 * folder variables, then points settings, data and the simulated EEPROM into the test's temporary
 * folder. The destructor drops the program before putting those variables back. Start builds the
 * program with the answering dialogs, shows it full screen and waits for the configuration form.
 * The helpers type keys and read ECU bytes through the program's link.
 */
#include "tests/app/AppFixture.h"

#include "app/config/TFormConfig.h"
#include "device/TSerialDataModule.h"
#include "link/EcuLink.h"
#include "link/TQorConnection.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <mutex>

namespace {

constexpr const char* ChangedVariables[] = {"SERQOR_SIM_EEPROM",     "SERQOR_SIM_IDENT",  "SERQOR_SIM_VERSION",
                                            "SERQOR_SIM_LATENCY_MS", "SERQOR_SIM_FAULTS", "SERQOR_SIM_TIME_MS",
                                            "XDG_CONFIG_HOME",       "XDG_DATA_HOME"};

} // namespace

TAppTest::TAppTest()
{
    for (const char* name : ChangedVariables) {
        if (const char* value = std::getenv(name))
            saved_.emplace_back(name, value);
        // Cleared even when it was never set, so a value from the shell reaches no test unless the
        // test sets it again.
        unsetenv(name);
    }
    SetEnv("XDG_CONFIG_HOME", (dir / "config").string());
    // Restore points too: each test sees only its own.
    SetEnv("XDG_DATA_HOME", (dir / "data").string());
    SetEnv("SERQOR_SIM_EEPROM", (dir / "eeprom.bin").string());
}

TAppTest::~TAppTest()
{
    // Reset first, so the program is gone before the variables it started with are changed back.
    program.reset();
    for (const char* name : ChangedVariables)
        unsetenv(name);
    for (const auto& [name, value] : saved_)
        setenv(name.c_str(), value.c_str(), 1);
}

void TAppTest::SetEnv(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

void TAppTest::Start(const TMainWindowSetup& setup)
{
    std::string error;
    TMainWindowSetup withChart = setup;
    if (!withChart.chartFactory)
        withChart.chartFactory = LinkedChartFactory();
    program = TProgram::Create(dialogs, withChart, error);
    ASSERT_NE(program, nullptr) << error;
    Main().ShowFullScreen();
    QApplication::setActiveWindow(&Main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    // Start-up is over once what it left for after the first paint is done.
    for (int wait = 0; wait < 300 && !Main().findChild<TFormConfig*>(); ++wait)
        QTest::qWait(10);
    ASSERT_NE(Main().findChild<TFormConfig*>(), nullptr);
}

void TAppTest::Press(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys reach the window that has the keyboard.
    if (!Main().isActiveWindow()) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
    QTest::keyClick(&Main(), static_cast<Qt::Key>(key), modifiers);
}

int TAppTest::EcuByte(int address)
{
    TQorConnection& connection = program->Table().QorConnection();
    std::lock_guard lock(connection.LinkLock());
    int value = 0;
    // Gives -1 when no link is open as well as when the read fails; the link lock is held for the
    // whole read.
    return connection.Link() && EcuLink::ReadAtAddress(connection.Link(), 0, address, &value) ? value : -1;
}

std::vector<int> TAppTest::EcuBytes()
{
    std::vector<int> bytes;
    // Addresses 160 to 226 inclusive, so 67 values.
    for (int address = 160; address <= 226; ++address)
        bytes.push_back(EcuByte(address));
    return bytes;
}

void TAppTest::SaveScreenshot(QWidget& widget, const std::string& name)
{
    const QString file = QStringLiteral(VQP_SCREENSHOT_DIR "/%1-" VQP_SCREEN ".png").arg(QString::fromStdString(name));
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}
