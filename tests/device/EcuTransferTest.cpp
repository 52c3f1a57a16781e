// Connecting to the simulated ECU and reading the whole configuration: the
// identification check, the progress shown, and the refresher's state.
#include "link/EcuLink.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorPacketData.h"
#include "tests/device/DeviceFixture.h"
#include "tests/support/TWatchdog.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// One identification case: the 16 hex digits the simulated ECU reports, and whether the connect
// should accept them.
struct TIdentCase {
    const char* name;
    const char* record;
    bool accepted;
};

class Identification : public TDeviceTest, public testing::WithParamInterface<TIdentCase> {};

TEST_P(Identification, DecidesTheConnect)
{
    SetEnv("SERQOR_SIM_IDENT", GetParam().record);
    ASSERT_TRUE(CreateTable());
    EXPECT_EQ(table->ConnectEcu(TSerialDataModule::UsbPort, 0), GetParam().accepted);
    // The library stays loaded only when the identification is accepted.
    EXPECT_EQ(table->QorConnection().DllLoaded(), GetParam().accepted);
    // Flags 0 leave the refresher off whether or not the connect succeeds.
    EXPECT_FALSE(table->DataRefresher().Enabled());
    const TIdentificationRecord& record = table->Identification();
    // Sixteen hex digits and a terminator. Each snprintf writes two digits and a NUL, and the next
    // byte's digits overwrite that NUL: byte 0x24 at index 1 becomes "24" at offsets 2 and 3.
    char digits[17] = {};
    for (std::size_t i = 0; i < record.size(); ++i)
        std::snprintf(digits + 2 * i, 3, "%02X", record[i]);
    EXPECT_EQ(std::string(digits), GetParam().record);
    // The progress window came and went either way.
    ASSERT_EQ(ui.progressWindows.size(), 1u);
    EXPECT_TRUE(ui.progressWindows[0].destroyed);
    EXPECT_EQ(ui.busyCursor, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ui.messages.empty());
}

// Accepted: 01, 02 or FE first with 24 second, or 03 second with 24 in the fifth byte. When the
// second byte is 24, the fifth byte does not matter.
INSTANTIATE_TEST_SUITE_P(Records, Identification,
                         testing::Values(TIdentCase{"Status1", "0124000000000000", true},
                                         TIdentCase{"Status2", "0224000000000000", true},
                                         TIdentCase{"StatusFE", "FE24000000000000", true},
                                         TIdentCase{"ModelInByte4", "0103000024000000", true},
                                         TIdentCase{"Status3", "0324000000000000", false},
                                         TIdentCase{"Status0", "0024000000000000", false},
                                         TIdentCase{"OtherModel", "0125000000000000", false},
                                         TIdentCase{"OtherModelInByte4", "0103000025000000", false},
                                         TIdentCase{"Byte4IgnoredOtherwise", "0124000025000000", true}),
                         CaseName{});

TEST_F(TDeviceTest, UnansweredIdentificationUnloadsTheLibrary)
{
    // The simulated ECU then gives no answer to the identification request.
    SetEnv("SERQOR_SIM_FAULTS", "ident");
    ASSERT_TRUE(CreateTable());
    EXPECT_FALSE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_FALSE(table->QorConnection().DllLoaded());
}

struct TConnectFailureCase {
    const char* name;
    const char* variable;
    const char* value;
    const char* failure;
};

class ConnectFailure : public TDeviceTest, public testing::WithParamInterface<TConnectFailureCase> {};

TEST_P(ConnectFailure, GivesItsReason)
{
    SetEnv(GetParam().variable, GetParam().value);
    ASSERT_TRUE(CreateTable());
    EXPECT_FALSE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_EQ(table->ConnectFailure(), GetParam().failure);
    // The reason is reported only through ConnectFailure, with no message box.
    EXPECT_TRUE(ui.messages.empty());
}

// "drop:5" takes the link down after five transfers, which the third case expects to happen during
// the configuration read.
INSTANTIATE_TEST_SUITE_P(
    Reasons, ConnectFailure,
    testing::Values(TConnectFailureCase{"NoAnswer", "SERQOR_SIM_FAULTS", "ident", "the ECU does not answer (link error 4)"},
                    TConnectFailureCase{"OtherEcu", "SERQOR_SIM_IDENT", "0324000000000000",
                                        "the ECU's identification 03 24 00 00 00 00 00 00 is not one this tool "
                                        "configures"},
                    TConnectFailureCase{"LinkLostWhileReading", "SERQOR_SIM_FAULTS", "drop:5",
                                        "the link to the ECU was lost while reading the configuration"}),
    CaseName{});

TEST_F(TDeviceTest, ConnectWithoutTheLinkLibraryNamesIt)
{
    // Building the table with an unknown link library still succeeds; the failure shows only at
    // connect.
    ASSERT_TRUE(CreateTable("NoSuchLink.dll"));
    EXPECT_FALSE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    // rfind at 0 checks the prefix only; the text after the colon is not compared.
    EXPECT_EQ(table->ConnectFailure().rfind("cannot load the ECU link library \"NoSuchLink.dll\": ", 0), 0u)
        << table->ConnectFailure();
}

TEST_F(TDeviceTest, OneFailedReadDuringTheReadAllIsNamedAsUnknownAndTheWalkGoesOn)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(SetEcuByte(216, 201));
    ASSERT_TRUE(SetEcuByte(168, 77));
    // Disconnecting first makes the next connect read everything again, since a connect while
    // connected reads nothing.
    table->DisconnectEcu(false);
    ui.progressWindows.clear();
    // The read at address 216 fails, and only that one.
    SetEnv("SERQOR_SIM_FAULTS", "read@216");

    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_EQ(table->ConnectFailure(), "");
    EXPECT_EQ(table->UnknownParameters(), std::vector<std::string>{"TEMPO_SOVRAPPOSIZIONE"});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("The ECU did not give these values: TEMPO_SOVRAPPOSIZIONE.", 0), 0u)
        << ui.messages[0].text;
    // The byte written at 168 arrives, so the walk went on past the failed read.
    EXPECT_EQ(Number("POSIZIONE_DEFAULT").Value(), 77);
    // A single failed read is not counted as a lost link.
    EXPECT_FALSE(table->HeldValuesIncomplete());
    EXPECT_EQ(ui.progressWindows[0].percents.back(), 97);
}

TEST_F(TDeviceTest, ConnectReadsEveryParameterWithProgressOverTheWholeTable)
{
    // An ECU holding values other than the factory's.
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(SetEcuByte(216, 201));
    ASSERT_TRUE(SetEcuByte(163, 0x21));
    ASSERT_TRUE(SetEcuByte(204, 36));
    table->DisconnectEcu(false);
    ui.progressWindows.clear();
    ui.busyCursor.clear();

    // Progress is reported per component, so the count fixes the expected percents.
    ASSERT_EQ(table->ComponentCount(), 38);
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.8);
    EXPECT_EQ(Number("TIPO_ACCENSIONE").GetInt(), 1);
    EXPECT_EQ(Number("TIPO_EMULAZIONE").GetInt(), 0);
    // Five cylinders: 93600 / 36 = 2600 RPM.
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 2600);

    ASSERT_EQ(ui.progressWindows.size(), 1u);
    const TShownProgress& progress = ui.progressWindows[0];
    EXPECT_EQ(progress.caption, "Please wait");
    EXPECT_EQ(progress.label, "Connecting. Please wait ...");
    EXPECT_EQ(progress.animation, 1000);
    // An initial 0, then i*100/38 for i from 0 to 37: 0, 0, 2, 5 and so on. The last is 3700/38 =
    // 97 by integer division, never 100.
    std::vector<int> expected{0};
    for (int i = 0; i < 38; ++i)
        expected.push_back(i * 100 / 38);
    EXPECT_EQ(progress.percents, expected);
    EXPECT_EQ(progress.percents.back(), 97);
    EXPECT_TRUE(progress.destroyed);
    EXPECT_EQ(ui.busyCursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(table->Identification()[1], 0x24);
}

TEST_F(TDeviceTest, ConnectLeavesTheRefresherAsItsFlagsSay)
{
    // The refresher's worker sleeps on the program clock, which must advance by itself here.
    UseSystemClock();
    ASSERT_TRUE(CreateTable());
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, TSerialDataModule::RefresherEnabled));
    EXPECT_TRUE(table->DataRefresher().Enabled());
    EXPECT_TRUE(table->SuspendRefresher());
    EXPECT_FALSE(table->DataRefresher().Enabled());
    for (int i = 0; i < table->ComponentCount(); ++i) {
        // Each TQorPacketData component is left active by the connect.
        if (auto* live = dynamic_cast<TQorPacketData*>(table->Components(i))) {
            EXPECT_TRUE(live->Active()) << live->Name();
        }
    }
}

TEST_F(TDeviceTest, ConnectWhileConnectedChangesNothing)
{
    UseSystemClock();
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(SetEcuByte(216, 201));
    // The refresher is turned on by hand, to see that the second connect leaves it as it is.
    table->DataRefresher().SetEnabled(true);
    ui.progressWindows.clear();
    ui.busyCursor.clear();

    // Succeeds at once, with no progress window, no busy cursor and no read.
    EXPECT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_TRUE(ui.progressWindows.empty());
    EXPECT_TRUE(ui.busyCursor.empty());
    EXPECT_TRUE(table->DataRefresher().Enabled());
    // Nothing was read again: the value held is the one of the first connect.
    EXPECT_EQ(Number("TEMPO_SOVRAPPOSIZIONE").Value(), 101);
    EXPECT_TRUE(table->SuspendRefresher());
}

TEST_F(TDeviceTest, ConnectWithoutTheLinkLibraryShowsNothing)
{
    ASSERT_TRUE(CreateTable("NoSuchLink.dll"));
    EXPECT_FALSE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    // The library failure comes before any progress window or busy cursor.
    EXPECT_TRUE(ui.progressWindows.empty());
    EXPECT_TRUE(ui.busyCursor.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TDeviceTest, ReadAllWithoutAProgressWindowReadsEveryParameter)
{
    ASSERT_TRUE(CreateConnected());
    ui.progressWindows.clear();
    ASSERT_TRUE(SetEcuByte(216, 201));
    ASSERT_TRUE(SetEcuByte(168, 77));
    // Unlike the connect, a read-all on its own shows no progress window.
    table->ReadAllFromEcu();
    EXPECT_TRUE(ui.progressWindows.empty());
    EXPECT_EQ(Number("TEMPO_SOVRAPPOSIZIONE").Value(), 201);
    EXPECT_EQ(Number("POSIZIONE_DEFAULT").Value(), 77);
}

TEST_F(TDeviceTest, HiddenProgressWindowGetsNoProgress)
{
    // The window is still created, but it gets only the first 0.
    ui.progressVisible = false;
    ASSERT_TRUE(CreateConnected());
    ASSERT_EQ(ui.progressWindows.size(), 1u);
    EXPECT_EQ(ui.progressWindows[0].percents, std::vector<int>{0});
}

TEST_F(TDeviceTest, DisconnectUnloadsTheLibraryAndSetsTheRefresher)
{
    UseSystemClock();
    ASSERT_TRUE(CreateConnected());
    TEcuLink* link = table->QorConnection().Link();
    ASSERT_EQ(EcuLink::IsConnected(link), 1);
    // With true, the library is unloaded and the refresher is left enabled.
    table->DisconnectEcu(true);
    EXPECT_FALSE(table->QorConnection().DllLoaded());
    EXPECT_TRUE(table->DataRefresher().Enabled());
    table->DisconnectEcu(false);
    EXPECT_TRUE(table->SuspendRefresher());
    EXPECT_FALSE(table->DataRefresher().Enabled());
    // A new connect brings it all back.
    EXPECT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
}

TEST_F(TDeviceTest, RefresherThatDoesNotStopInTimeIsReported)
{
    // Fails the run if the refresher wait below hangs for 20 seconds.
    TWatchdog watchdog(std::chrono::seconds(20), "waiting for the refresher");
    ASSERT_TRUE(CreateTable());
    // The worker sleeps longer than the table waits for it to stop.
    table->DataRefresher().SetSleepTime(5000);
    table->DataRefresher().SetEnabled(true);
    // The first waiter is the worker, asleep on the clock.
    ASSERT_TRUE(clock.WaitForWaiters(1));
    std::thread mover([this] {
        // The second waiter is the table's wait for the worker. Advancing 2000 ends that wait but
        // leaves the worker 3000 short of its 5000.
        if (clock.WaitForWaiters(2))
            clock.Advance(2000);
    });
    EXPECT_FALSE(table->SuspendRefresher());
    mover.join();
    ASSERT_EQ(ui.messages.size(), 1u);
    // The reported code is checked as shown, without meaning read into it.
    EXPECT_EQ(ui.messages[0].text, "Error: it's impossible to suspend the thread (33)");
    EXPECT_EQ(ui.messages[0].caption, "Comunication Error");
    EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Error);

    // Its sleep over, it stops.
    clock.Advance(3000);
    // The further 3000 brings the worker's sleep to its 5000, so the worker now ends and the
    // suspend succeeds.
    EXPECT_TRUE(table->SuspendRefresher());
}

} // namespace
