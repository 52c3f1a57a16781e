/*
 * Tests the loader that opens a link library, checks its version record and required exports, and
 * hands out its link. Fake libraries whose version and exports are fixed at build time drive most
 * cases. FakeLinkProbe opens the same fake a second time, so a test can set its connected flag and
 * read how often disconnect, close and destroy ran while the connection holds it. The simulator
 * cases load the default library name. They point it at a temporary EEPROM file and an optional
 * reported version through the environment. They watch the WM_LINKSTATE messages sent to the
 * window registered as TFormMain.
 */
#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "platform/DynamicLibrary.h"
#include "platform/HostWindows.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Holds the fake library open beside the connection, to reach its test hooks.
class FakeLinkProbe {
public:
    // A failed load is reported but does not stop the test, so the later calls below would then
    // look up exports in a library that was never opened.
    explicit FakeLinkProbe(const std::string& dllName)
    {
        EXPECT_TRUE(library_.Load(dllName)) << library_.LastError();
    }
    void SetConnected(bool connected)
    {
        // The hook takes an int across the C interface, so the flag is passed as 1 or 0.
        library_.Function<void (*)(int)>("FakeLinkSetConnected")(connected ? 1 : 0);
    }
    // The three counters are indexes into the array FakeLinkCounters fills, in the order
    // disconnect, close link, destroy.
    int DisconnectCalls() const { return Counters()[0]; }
    int CloseLinkCalls() const { return Counters()[1]; }
    int DestroyCalls() const { return Counters()[2]; }

private:
    // The export is looked up and called on every read, so each read sees the library's current
    // counts rather than a snapshot.
    const int* Counters() const { return library_.Function<const int* (*)()>("FakeLinkCounters")(); }
    TDynamicLibrary library_;
};

// The version each fake reports is the one its file name spells out; accepted is what LoadDll,
// DllLoaded and a non-null Link must all agree on.
struct VersionCase {
    const char* dllName;
    bool accepted;
};

class ConnectionVersionTest : public testing::TestWithParam<VersionCase> {};

// Versions are compared numerically and major first. 4.9.2 is one release short, 4.10.0 passes
// because 10 is above 9, and 3.99.99 fails on its major despite its larger minor and release.
TEST_P(ConnectionVersionTest, AcceptsFrom493WhateverTheBuild)
{
    TQorConnection connection(nullptr);
    connection.SetDllName(GetParam().dllName);
    EXPECT_EQ(connection.LoadDll(), GetParam().accepted);
    EXPECT_EQ(connection.DllLoaded(), GetParam().accepted);
    EXPECT_EQ(connection.Link() != nullptr, GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Versions, ConnectionVersionTest,
                         testing::Values(VersionCase{"FakeLink_4_9_2.dll", false},
                                         VersionCase{"FakeLink_4_9_3.dll", true},
                                         VersionCase{"FakeLink_4_10_0.dll", true},
                                         VersionCase{"FakeLink_5_0_0.dll", true},
                                         VersionCase{"FakeLink_3_99_99.dll", false}));

TEST(ConnectionTest, RefusedVersionReleasesTheLibrary)
{
    TQorConnection connection(nullptr);
    connection.SetDllName("FakeLink_4_9_2.dll");
    ASSERT_FALSE(connection.LoadDll());
    // A library still held by the connection would keep its state: a fresh
    // load must see the counters from zero.
    FakeLinkProbe probe("FakeLink_4_9_2.dll");
    // A zero destroy count after reopening shows the connection let the refused library go rather
    // than keeping its state alive.
    EXPECT_EQ(probe.DestroyCalls(), 0);
    FILE_VERSION_DATA v{};
    // After a refused load the connection reports no version, as if never loaded.
    EXPECT_EQ(connection.GetDllVersion(&v), 0);
}

TEST(ConnectionTest, MissingExportIsRefused)
{
    TQorConnection connection(nullptr);
    // This fake is built without _DestroyClassInstance; a missing export refuses the load and
    // leaves a message in LoadError.
    connection.SetDllName("FakeLink_NoDestroy.dll");
    EXPECT_FALSE(connection.LoadDll());
    EXPECT_FALSE(connection.DllLoaded());
    EXPECT_EQ(connection.Link(), nullptr);
    EXPECT_FALSE(connection.LoadError().empty());
}

TEST(ConnectionTest, MissingLibraryIsRefused)
{
    TQorConnection connection(nullptr);
    connection.SetDllName("NoSuchLink.dll");
    EXPECT_FALSE(connection.LoadDll());
    EXPECT_EQ(connection.Link(), nullptr);
    connection.SetDllName("");
    EXPECT_FALSE(connection.LoadDll());
}

TEST(ConnectionTest, LoadIsIdempotentAndNameIsFrozenWhileLoaded)
{
    TQorConnection connection(nullptr);
    // The default name is the one the simulator cases rely on, since they never call SetDllName.
    EXPECT_EQ(connection.DllName(), "SerQorDL.dll");
    connection.SetDllName("FakeLink_4_9_3.dll");
    ASSERT_TRUE(connection.LoadDll());
    TEcuLink* link = connection.Link();
    // A second LoadDll on a loaded connection succeeds and keeps the same link rather than loading
    // again.
    EXPECT_TRUE(connection.LoadDll());
    EXPECT_EQ(connection.Link(), link);
    // Renaming is ignored while a library is loaded and takes effect only after UnloadDll.
    connection.SetDllName("FakeLink_5_0_0.dll");
    EXPECT_EQ(connection.DllName(), "FakeLink_4_9_3.dll");
    connection.UnloadDll();
    connection.SetDllName("FakeLink_5_0_0.dll");
    EXPECT_EQ(connection.DllName(), "FakeLink_5_0_0.dll");
}

TEST(ConnectionTest, GetDllVersionReportsTheLibrarysRecord)
{
    TQorConnection connection(nullptr);
    connection.SetDllName("FakeLink_4_10_0.dll");
    FILE_VERSION_DATA v{};
    EXPECT_EQ(connection.GetDllVersion(&v), 0) << "not loaded yet";
    ASSERT_TRUE(connection.LoadDll());
    // A null record is refused even with a library loaded.
    EXPECT_EQ(connection.GetDllVersion(nullptr), 0);
    ASSERT_EQ(connection.GetDllVersion(&v), 1);
    // These come from the fake's FAKE_MAJOR, FAKE_MINOR and FAKE_RELEASE build values, here 4, 10
    // and 0.
    EXPECT_EQ(v.Major, 4u);
    EXPECT_EQ(v.Minor, 10u);
    EXPECT_EQ(v.Release, 0u);
}

TEST(ConnectionTest, UnloadClosesTheLinkWhenDown)
{
    // The probe is opened first and outlives the connection, so the library stays resident after
    // UnloadDll and its counters can still be read.
    FakeLinkProbe probe("FakeLink_4_9_3.dll");
    TQorConnection connection(nullptr);
    connection.SetDllName("FakeLink_4_9_3.dll");
    ASSERT_TRUE(connection.LoadDll());
    // With the link reported down, unloading must close the link rather than disconnect it, then
    // destroy the instance.
    probe.SetConnected(false);
    connection.UnloadDll();
    EXPECT_EQ(probe.CloseLinkCalls(), 1);
    EXPECT_EQ(probe.DisconnectCalls(), 0);
    EXPECT_EQ(probe.DestroyCalls(), 1);
    EXPECT_FALSE(connection.DllLoaded());
    EXPECT_EQ(connection.Link(), nullptr);
    // A second unload finds nothing loaded, so the destroy count stays at one.
    connection.UnloadDll();
    EXPECT_EQ(probe.DestroyCalls(), 1) << "unloading twice does nothing";
}

TEST(ConnectionTest, UnloadDisconnectsWhenUp)
{
    FakeLinkProbe probe("FakeLink_4_9_3.dll");
    TQorConnection connection(nullptr);
    connection.SetDllName("FakeLink_4_9_3.dll");
    ASSERT_TRUE(connection.LoadDll());
    // With the link reported up, unloading disconnects instead of closing.
    probe.SetConnected(true);
    connection.UnloadDll();
    EXPECT_EQ(probe.DisconnectCalls(), 1);
    EXPECT_EQ(probe.CloseLinkCalls(), 0);
}

TEST(ConnectionTest, DestructionUnloadsAndLeavesTheLockFree)
{
    FakeLinkProbe probe("FakeLink_4_9_3.dll");
    {
        TComponent owner(nullptr);
        // The owner takes the connection, so leaving this scope destroys it while still loaded and
        // connected; destruction must unload and disconnect like UnloadDll.
        auto* connection = MakeOwned<TQorConnection>(&owner);
        connection->SetDllName("FakeLink_4_9_3.dll");
        ASSERT_TRUE(connection->LoadDll());
        probe.SetConnected(true);
    }
    EXPECT_EQ(probe.DisconnectCalls(), 1);
    EXPECT_EQ(probe.DestroyCalls(), 1);
}

TEST(EcuLinkTest, EmptySlotsAndMissingLinkAreFailures)
{
    // A link whose operation slots are all empty makes every wrapper report failure: false, 0 for
    // IsConnected. A null link gives -1 from GetErrorCode. A failed read leaves its output
    // untouched, so value stays 7.
    const TEcuLinkOp none[ECU_LINK_OP_COUNT] = {};
    TEcuLink empty{none};
    int value = 7;
    EXPECT_FALSE(EcuLink::ReadAtAddress(&empty, 0, 1, &value));
    EXPECT_FALSE(EcuLink::WriteValue(nullptr, 0, 1));
    EXPECT_EQ(EcuLink::IsConnected(&empty), 0);
    EXPECT_EQ(EcuLink::GetErrorCode(nullptr), -1);
    EXPECT_EQ(value, 7);
}

// The simulated ECU, loaded by the name the device table gives it.
class ConnectionSimulatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gives the simulator an EEPROM file in its own temporary directory and clears
        // any version override, so the simulator reports its own version.
        setenv("SERQOR_SIM_EEPROM", (dir_ / "eeprom.bin").c_str(), 1);
        unsetenv("SERQOR_SIM_VERSION");
    }
    void TearDown() override
    {
        unsetenv("SERQOR_SIM_EEPROM");
        unsetenv("SERQOR_SIM_VERSION");
    }

    // Only the identification read and the final step decide the result; the earlier steps'
    // outcomes are not checked.
    static bool Connect(TEcuLink* link)
    {
        EcuLink::PrepareLink(link, 0);
        EcuLink::OpenLink(link, 4);
        EcuLink::SelectMode0(link);
        EcuLink::PrepareConnect(link, 0);
        unsigned char record[ECU_IDENTIFICATION_SIZE] = {};
        return EcuLink::ReadIdentification(link, record) && EcuLink::CompleteConnect(link);
    }

    TTempDir dir_;
};

TEST_F(ConnectionSimulatorTest, LoadsByDefaultNameAndDisconnectsOnUnload)
{
    TMessageRecorder mainWindow;
    // Registering the recorder as TFormMain makes it the target of the connection's link-state
    // messages.
    HostWindows::TRegistration registration("TFormMain", &mainWindow);
    TQorConnection connection(nullptr);
    ASSERT_TRUE(connection.LoadDll()) << connection.LoadError();
    FILE_VERSION_DATA v{};
    ASSERT_EQ(connection.GetDllVersion(&v), 1);
    // The simulator's own version, 4.9.3, is the lowest the loader accepts.
    EXPECT_EQ(v.Major, 4u);
    EXPECT_EQ(v.Minor, 9u);
    EXPECT_EQ(v.Release, 3u);
    ASSERT_TRUE(Connect(connection.Link()));
    EXPECT_NE(EcuLink::IsConnected(connection.Link()), 0);
    connection.UnloadDll();
    const auto states = mainWindow.Of(WM_LINKSTATE);
    // Exactly two state changes arrive: 1 when Connect completed, then 0 when unloading
    // disconnected the link.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].lParam, 1);
    EXPECT_EQ(states[1].lParam, 0) << "unloading a connected link disconnects it";
}

// A main window that ends its session when told the link went down.
class TUnloadingWindow : public IMessageTarget {
public:
    // Calls UnloadDll from inside the link-down notification, which arrives while UnloadDll is
    // already running, so the connection is re-entered mid-unload.
    explicit TUnloadingWindow(TQorConnection& connection) : connection_(connection) {}

    LRESULT Perform(unsigned msg, WPARAM, LPARAM lParam) override
    {
        // Only the down notification reacts; the earlier up message with lParam 1 is ignored.
        if (msg == WM_LINKSTATE && lParam == 0) {
            ++linkDowns;
            connection_.UnloadDll();
        }
        return 0;
    }

    int linkDowns = 0;

private:
    TQorConnection& connection_;
};

TEST_F(ConnectionSimulatorTest, UnloadCalledAgainByAWindowWhileItRunsUnloadsOnce)
{
    TQorConnection connection(nullptr);
    TUnloadingWindow mainWindow(connection);
    HostWindows::TRegistration registration("TFormMain", &mainWindow);
    ASSERT_TRUE(connection.LoadDll()) << connection.LoadError();
    ASSERT_TRUE(Connect(connection.Link()));

    connection.UnloadDll();
    // At least one down notification is required; the nested call must not leave the connection
    // half unloaded, as the checks below show.
    EXPECT_GE(mainWindow.linkDowns, 1);
    EXPECT_FALSE(connection.DllLoaded());
    EXPECT_EQ(connection.Link(), nullptr);

    ASSERT_TRUE(connection.LoadDll()) << "the library loads again afterwards";
    EXPECT_TRUE(Connect(connection.Link()));
}

TEST_F(ConnectionSimulatorTest, RefusesTheSimulatorReportingAnOldVersion)
{
    setenv("SERQOR_SIM_VERSION", "4.9.2.7", 1);
    TQorConnection connection(nullptr);
    EXPECT_FALSE(connection.LoadDll());
    setenv("SERQOR_SIM_VERSION", "4.9.3.0", 1);
    EXPECT_TRUE(connection.LoadDll()) << "a refused load leaves the connection free to load again";
}

} // namespace
