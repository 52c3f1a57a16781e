// A link that goes down at each stage of the work: while the connect reads
// the configuration, before a save, in the middle of a load and while a rule
// keeps the engine speeds. Each is reported, and no file is replaced by
// values the ECU never gave.
#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "storage/EncryptedFile.h"
#include "tests/device/DeviceFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LinkLossTest : public TDeviceTest {
protected:
    // A good configuration file at `target`, saved from an ECU holding 0.6 s.
    void SaveGoodFile()
    {
        ASSERT_TRUE(CreateConnected());
        ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
        ASSERT_TRUE(table->SaveConfiguration(target));
        good = ReadBytes(target);
        ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.2));
        table.reset();
        ui.messages.clear();
    }

    fs::path target = dir / "vehicle.omx";
    std::string good;
};

TEST_F(LinkLossTest, DropDuringTheConnectReadFailsTheConnectAndTheSave)
{
    SaveGoodFile();
    // Down after 10 transfers, and down just after the last read.
    for (int allowed : {10, ConnectTransfers()}) {
        SetEnv("SERQOR_SIM_FAULTS", "drop:" + std::to_string(allowed));
        ASSERT_TRUE(CreateTable());
        EXPECT_FALSE(table->ConnectEcu(TSerialDataModule::UsbPort, 0)) << allowed;
        EXPECT_EQ(table->ConnectFailure(), "the link to the ECU was lost while reading the configuration");
        EXPECT_FALSE(table->QorConnection().DllLoaded());
        EXPECT_TRUE(table->HeldValuesIncomplete());

        ui.messages.clear();
        EXPECT_FALSE(table->SaveConfiguration(target));
        EXPECT_EQ(ReadBytes(target), good);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "The link to the ECU was lost, so the values held are not all the ECU's: \""
                                           + target.string() + "\" was left as it was. Connect again, then save.");
        EXPECT_EQ(ui.messages[0].caption, "Error");
    }
    // A complete read makes the values worth saving again.
    unsetenv("SERQOR_SIM_FAULTS");
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_FALSE(table->HeldValuesIncomplete());
    EXPECT_TRUE(table->SaveConfiguration(target));
}

TEST_F(LinkLossTest, SaveAfterTheLinkWentDownKeepsTheFile)
{
    SaveGoodFile();
    ASSERT_TRUE(CreateConnectedDroppingAfter(1));
    EXPECT_FALSE(table->LinkLost());
    ASSERT_NE(EcuByte(216), -1);
    EXPECT_TRUE(table->LinkLost());
    ui.progressWindows.clear();

    EXPECT_FALSE(table->SaveConfiguration(target));
    EXPECT_EQ(ReadBytes(target), good);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("The link to the ECU was lost"), std::string::npos);
    EXPECT_TRUE(ui.progressWindows.empty());

    // A disconnect made by the user is no loss: what was read may be saved.
    table->DisconnectEcu(false);
    EXPECT_FALSE(table->LinkLost());
    EXPECT_TRUE(table->SaveConfiguration(target));
}

TEST_F(LinkLossTest, LoadStopsWhenTheLinkGoesDown)
{
    SaveGoodFile();
    // The read of the restore point passes, then the ignition type's merge
    // read; its write finds the link down.
    ASSERT_TRUE(CreateConnectedDroppingAfter(ReadAllTransfers() + 1));
    EXPECT_FALSE(table->LoadConfiguration(target));
    // The ignition type's rule names the speeds it could not write, then the load ends.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text.rfind("It's impossible to write GiriPerCambio, GiriCutOff, GiriFuoriGiri", 0), 0u);
    ui.messages.erase(ui.messages.begin());
    EXPECT_EQ(ui.messages[0].text, "The link to the ECU was lost while loading \"" + target.string()
                                       + "\": only part of the configuration reached the ECU.");
    EXPECT_TRUE(ui.progressWindows.back().destroyed);
    EXPECT_TRUE(table->HeldValuesIncomplete());
    ui.messages.clear();
    EXPECT_FALSE(table->SaveConfiguration(target));
    EXPECT_EQ(ReadBytes(target), good);
}

TEST_F(LinkLossTest, LoadStopsWhenTheLinkGoesDownBeforeItsRestorePoint)
{
    SaveGoodFile();
    ASSERT_TRUE(CreateConnectedDroppingAfter(1));
    const std::size_t restorePoints = table->RestorePoints().List(table->Identification()).size();
    EXPECT_FALSE(table->LoadConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "The link to the ECU was lost: nothing of \"" + target.string() + "\" was loaded.");
    EXPECT_EQ(table->RestorePoints().List(table->Identification()).size(), restorePoints);
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.2);
}

TEST_F(LinkLossTest, LoadAfterTheLinkWentDownChangesNothing)
{
    SaveGoodFile();
    ASSERT_TRUE(CreateConnected());
    EcuLink::Disconnect(table->QorConnection().Link());
    ui.progressWindows.clear();

    EXPECT_FALSE(table->LoadConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "The link to the ECU was lost: nothing of \"" + target.string() + "\" was loaded.");
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.2);
    EXPECT_TRUE(ui.progressWindows.empty());
}

TEST_F(LinkLossTest, IgnitionRuleNamesTheSpeedsItCouldNotKeep)
{
    // The ignition type's merge read and write pass; the rule's writes do not.
    ASSERT_TRUE(CreateConnectedDroppingAfter(2));
    EXPECT_TRUE(Number("TIPO_ACCENSIONE").SetInt(3));
    ASSERT_EQ(ui.messages.size(), 1u);
    // GiriSbananata holds 0 (off), the same under every ignition type: nothing to write.
    EXPECT_EQ(ui.messages[0].text, "It's impossible to write GiriPerCambio, GiriCutOff, GiriFuoriGiri to the ECU "
                                   "(the link to the ECU was lost): its engine speed no longer matches the "
                                   "ignition type");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Error);
}

} // namespace
