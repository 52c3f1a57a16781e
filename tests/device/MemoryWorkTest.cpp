// With no ECU connected every parameter operation works on the values in
// memory: before the first connect and after a disconnect, with the link
// library loaded or not. A link lost without a disconnect still fails them.
#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "tests/device/DeviceFixture.h"

#include <cstdint>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct TNoEcu {
    const char* name;
    // Connected once and disconnected by the user, or never connected.
    bool disconnected;
    // The link library loaded again meanwhile, as a read of a control does.
    bool libraryLoaded;
};

class MemoryWorkTest : public TDeviceTest, public testing::WithParamInterface<TNoEcu> {
protected:
    // A file from the ECU holding 0.6 s, a cut-off of 2500 RPM and gear-change type 1.
    void SaveJobFile()
    {
        ASSERT_TRUE(CreateConnected());
        ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
        ASSERT_TRUE(Number("GiriCutOff").SetData(2500));
        ASSERT_TRUE(Number("TIPO_CAMBIO").SetData(1));
        ASSERT_TRUE(table->SaveConfiguration(job));
        // Back to what a new ECU holds, so that a write that reached it would show.
        ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.4));
        ASSERT_TRUE(Number("GiriCutOff").SetData(1500));
        ASSERT_TRUE(Number("TIPO_CAMBIO").SetData(0));
        table.reset();
    }

    // The table with no ECU connected, as the case has it.
    void MakeNoEcu(const TNoEcu& how)
    {
        if (how.disconnected) {
            ASSERT_TRUE(CreateConnected());
            table->DisconnectEcu(false);
        } else {
            ASSERT_TRUE(CreateTable());
        }
        if (how.libraryLoaded) {
            ASSERT_TRUE(table->QorConnection().LoadDll());
        }
        ASSERT_EQ(table->QorConnection().DllLoaded(), how.libraryLoaded);
        ASSERT_FALSE(table->LinkUp());
        ASSERT_FALSE(table->LinkLost());
        ui.messages.clear();
    }

    fs::path job = dir / "job.omx";
    fs::path edited = dir / "edited.omx";
};

TEST_P(MemoryWorkTest, LoadEditAndSaveWorkInMemory)
{
    SaveJobFile();
    MakeNoEcu(GetParam());

    EXPECT_TRUE(table->LoadConfiguration(job));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
    EXPECT_DOUBLE_EQ(Number("GiriCutOff").GetDouble(), 2500);
    EXPECT_EQ(Number("TIPO_CAMBIO").GetInt(), 1);

    EXPECT_TRUE(Number("GiriCutOff").SetData(3000));
    EXPECT_DOUBLE_EQ(Number("GiriCutOff").GetDouble(), 3000);
    EXPECT_TRUE(table->SaveConfiguration(edited));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;

    // The saved file loads back, into another table with no ECU.
    table.reset();
    ASSERT_TRUE(CreateTable());
    EXPECT_TRUE(table->LoadConfiguration(edited));
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
    EXPECT_DOUBLE_EQ(Number("GiriCutOff").GetDouble(), 3000);
    EXPECT_EQ(Number("TIPO_CAMBIO").GetInt(), 1);

    // Nothing of it reached the ECU.
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.4);
    EXPECT_DOUBLE_EQ(Number("GiriCutOff").GetDouble(), 1500);
    EXPECT_EQ(Number("TIPO_CAMBIO").GetInt(), 0);
}

TEST_P(MemoryWorkTest, EngineSpeedsKeepTheirRpmUnderTheIgnitionTypeInMemory)
{
    // An eight-cylinder engine's file, the ECU back at its own four cylinders.
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(3));
    ASSERT_TRUE(Number("GiriCutOff").SetData(2000));
    ASSERT_TRUE(table->SaveConfiguration(job));
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(4));
    table.reset();
    MakeNoEcu(GetParam());

    ASSERT_TRUE(table->LoadConfiguration(job));
    EXPECT_EQ(Number("TIPO_ACCENSIONE").GetInt(), 3);
    EXPECT_DOUBLE_EQ(Number("GiriCutOff").GetDouble(), 2000);
    // A change of ignition type keeps the speed in RPM, as it does in the ECU,
    // with no ECU to wait for.
    const std::uint32_t before = clock.TickCount();
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(4));
    EXPECT_DOUBLE_EQ(Number("GiriCutOff").GetDouble(), 2000);
    EXPECT_EQ(clock.TickCount(), before);
    ASSERT_TRUE(Number("MASSIMA_APERTURA_ATTUATORE").SetData(200));
    EXPECT_EQ(clock.TickCount(), before);
    ASSERT_TRUE(table->SaveConfiguration(edited));

    table.reset();
    ASSERT_TRUE(CreateTable());
    ASSERT_TRUE(table->LoadConfiguration(edited));
    EXPECT_EQ(Number("TIPO_ACCENSIONE").GetInt(), 4);
    EXPECT_DOUBLE_EQ(Number("GiriCutOff").GetDouble(), 2000);
}

INSTANTIATE_TEST_SUITE_P(NoEcu, MemoryWorkTest,
                         testing::Values(TNoEcu{"NeverConnectedLibraryLoaded", false, true},
                                         TNoEcu{"DisconnectedLibraryLoaded", true, true},
                                         TNoEcu{"DisconnectedLibraryUnloaded", true, false}),
                         CaseName());

class LostLinkTest : public TDeviceTest {};

TEST_F(LostLinkTest, EditFailsAndTheValuesAreNotSaved)
{
    ASSERT_TRUE(CreateConnected());
    // Down without a disconnect: lost, not a choice to work without the ECU.
    EcuLink::Disconnect(table->QorConnection().Link());
    ASSERT_TRUE(table->LinkLost());
    EXPECT_FALSE(Number("GiriCutOff").SetData(3000));
    EXPECT_FALSE(table->SaveConfiguration(dir / "lost.omx"));
    EXPECT_FALSE(fs::exists(dir / "lost.omx"));
}

} // namespace
