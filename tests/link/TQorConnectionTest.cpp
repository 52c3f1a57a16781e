#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds the fake library open beside the connection, to reach its test hooks.
class FakeLinkProbe {
public:
    explicit FakeLinkProbe(const std::string& dllName)
    {
        EXPECT_TRUE(library_.Load(dllName)) << library_.LastError();
    }
    void SetConnected(bool connected)
    {
        library_.Function<void (*)(int)>("FakeLinkSetConnected")(connected ? 1 : 0);
    }
    int DisconnectCalls() const { return Counters()[0]; }
    int CloseLinkCalls() const { return Counters()[1]; }
    int DestroyCalls() const { return Counters()[2]; }

private:
    const int* Counters() const { return library_.Function<const int* (*)()>("FakeLinkCounters")(); }
    TDynamicLibrary library_;
};

struct VersionCase {
    const char* dllName;
    bool accepted;
};

class ConnectionVersionTest : public testing::TestWithParam<VersionCase> {};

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
    EXPECT_EQ(probe.DestroyCalls(), 0);
    FILE_VERSION_DATA v{};
    EXPECT_EQ(connection.GetDllVersion(&v), 0);
}

TEST(ConnectionTest, MissingExportIsRefused)
{
    TQorConnection connection(nullptr);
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
    EXPECT_EQ(connection.DllName(), "SerQorDL.dll");
    connection.SetDllName("FakeLink_4_9_3.dll");
    ASSERT_TRUE(connection.LoadDll());
    TEcuLink* link = connection.Link();
    EXPECT_TRUE(connection.LoadDll());
    EXPECT_EQ(connection.Link(), link);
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
    EXPECT_EQ(connection.GetDllVersion(nullptr), 0);
    ASSERT_EQ(connection.GetDllVersion(&v), 1);
    EXPECT_EQ(v.Major, 4u);
    EXPECT_EQ(v.Minor, 10u);
    EXPECT_EQ(v.Release, 0u);
}

TEST(ConnectionTest, UnloadClosesTheLinkWhenDown)
{
    FakeLinkProbe probe("FakeLink_4_9_3.dll");
    TQorConnection connection(nullptr);
    connection.SetDllName("FakeLink_4_9_3.dll");
    ASSERT_TRUE(connection.LoadDll());
    probe.SetConnected(false);
    connection.UnloadDll();
    EXPECT_EQ(probe.CloseLinkCalls(), 1);
    EXPECT_EQ(probe.DisconnectCalls(), 0);
    EXPECT_EQ(probe.DestroyCalls(), 1);
    EXPECT_FALSE(connection.DllLoaded());
    EXPECT_EQ(connection.Link(), nullptr);
    connection.UnloadDll();
    EXPECT_EQ(probe.DestroyCalls(), 1) << "unloading twice does nothing";
}

TEST(ConnectionTest, UnloadDisconnectsWhenUp)
{
    FakeLinkProbe probe("FakeLink_4_9_3.dll");
    TQorConnection connection(nullptr);
    connection.SetDllName("FakeLink_4_9_3.dll");
    ASSERT_TRUE(connection.LoadDll());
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
    const TEcuLinkOp none[ECU_LINK_OP_COUNT] = {};
    TEcuLink empty{none};
    int value = 7;
    EXPECT_FALSE(EcuLink::ReadAtAddress(&empty, 0, 1, &value));
    EXPECT_FALSE(EcuLink::WriteValue(nullptr, 0, 1));
    EXPECT_EQ(EcuLink::IsConnected(&empty), 0);
    EXPECT_EQ(EcuLink::GetErrorCode(nullptr), -1);
    EXPECT_EQ(value, 7);
}

} // namespace
