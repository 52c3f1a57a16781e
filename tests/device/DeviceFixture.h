// The device table against the simulated ECU: each test gets its own EEPROM
// file, a clean SERQOR_SIM_* environment, a clock it drives and a user
// interface that records what the table shows.
#pragma once

#include "device/IConfigWindow.h"
#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"
#include "platform/Clock.h"
#include "tests/support/TRecordingUserInterface.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Languages of the language library, in its order.
constexpr int Italian = 0;
constexpr int English = 1;

class TDeviceTest : public testing::Test {
protected:
    TDeviceTest();
    ~TDeviceTest() override;

    // Builds the table (naming another link library when `link` is not
    // empty) with the real language library in English.
    bool CreateTable(const std::string& link = {});
    // CreateTable and the main window's connect.
    bool CreateConnected();
    // CreateTable and a connect to an ECU whose link goes down after the
    // connect and `transfers` more reads or writes.
    bool CreateConnectedDroppingAfter(int transfers);
    // The reads and writes of a connect: the link of an ECU that drops after
    // this many or fewer fails the connect.
    int ConnectTransfers();
    // The reads of a whole-configuration read after a connect: the link of an
    // ECU that drops after this many more fails it.
    int ReadAllTransfers();
    void SetEnv(const char* name, const std::string& value);
    // For tests that run the refresher: its worker sleeps on the program's
    // clock, which must then move by itself.
    void UseSystemClock() { SetClock(nullptr); }

    TQorNumber& Number(const char* name);
    // The ECU's byte at `address` through the table's own link; -1 when the read fails.
    int EcuByte(int address);
    bool SetEcuByte(int address, int value);

    TTempDir dir;
    TManualClock clock;
    TRecordingUserInterface ui;
    std::unique_ptr<TSerialDataModule> table;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& info) const
    {
        return info.param.name;
    }
};

// The configuration window as the rules see it: lamps and fields by name.
class TRecordingConfigWindow : public IConfigWindow {
public:
    void SetLampFill(const std::string& lamp, int percent) override { lamps.emplace_back(lamp, percent); }
    bool IsChecked(const std::string& checkBox) override { return checked[checkBox]; }
    void SetControlVisible(const std::string& control, bool visible) override { visibility[control] = visible; }

    std::vector<std::pair<std::string, int>> lamps;
    std::map<std::string, bool> checked;
    std::map<std::string, bool> visibility;
};
