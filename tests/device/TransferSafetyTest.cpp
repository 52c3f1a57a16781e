// What the table does when the ECU does not give a value, when a restore
// point cannot be kept and when an erase's read-back fails: it never passes
// a value it did not read as the ECU's, and never writes the ECU without a
// copy of what it held unless told to go on.
#include "tests/device/DeviceFixture.h"

#include "device/TConfigurationFile.h"
#include "params/Conversion.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Fixture for the transfer tests. Its helpers set the environment that the simulated ECU and the
// table read, so each test sets them before the connect they should affect.
class TransferSafetyTest : public TDeviceTest {
protected:
    // Counts every regular file anywhere under dir/data, the folder the tests point XDG_DATA_HOME
    // at, and gives 0 while that folder does not exist. Tests compare the count before and after a
    // step to see whether the step kept a restore point.
    std::size_t RestorePointCount()
    {
        std::size_t count = 0;
        const fs::path folder = dir / "data";
        if (fs::exists(folder))
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    // A connect to an ECU that holds 2500 RPM at the cut-off but will not give it.
    bool ConnectWithUnreadCutOff()
    {
        // The first connect writes 2500 while every read still works. The fault is set only after
        // disconnecting, so the reconnect finds the ECU holding 2500 but has its read at 204
        // refused. Messages are cleared just before the reconnect, so callers see only what it
        // reported.
        if (!CreateConnected() || !Number("GiriCutOff").SetData(2500))
            return false;
        table->DisconnectEcu(false);
        SetEnv("SERQOR_SIM_FAULTS", "read@204");
        ui.messages.clear();
        return table->ConnectEcu(TSerialDataModule::UsbPort, 0);
    }

    // Where the restore points go, a file: none can be written, even by root.
    void BlockRestorePoints()
    {
        // A regular file named blocked stands where the data folder would be created, so creating
        // any folder below it fails whatever the process's permissions.
        std::ofstream(dir / "blocked") << "not a folder";
        SetEnv("XDG_DATA_HOME", (dir / "blocked").string());
    }

    // Saves and loads use this file inside the test's own directory.
    fs::path target = dir / "car.omx";
};

TEST_F(TransferSafetyTest, AParameterTheEcuDoesNotGiveIsNamedAndKeepsNoRestorePoint)
{
    // Restore points go under dir/data, the folder RestorePointCount counts.
    SetEnv("XDG_DATA_HOME", (dir / "data").string());
    ASSERT_TRUE(ConnectWithUnreadCutOff());
    const std::size_t kept = RestorePointCount();
    // At least one restore point has to exist, or the unchanged counts checked below would prove
    // nothing.
    ASSERT_GE(kept, 1u);
    EXPECT_EQ(table->UnknownParameters(), std::vector<std::string>{"GiriCutOff"});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("The ECU did not give these values: GiriCutOff."), std::string::npos)
        << ui.messages[0].text;
    // Reporting the unread value kept no new restore point.
    EXPECT_EQ(RestorePointCount(), kept);

    // A save would store a value the ECU never gave.
    ui.messages.clear();
    // The save is refused before any file is made, because the table holds no ECU value for
    // GiriCutOff.
    EXPECT_FALSE(table->SaveConfiguration(target));
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind with position 0 tests the start of the message: it opens with the refusal sentence,
    // then the quoted path.
    EXPECT_EQ(ui.messages[0].text.rfind("The ECU did not give these values: GiriCutOff. \"" + target.string(), 0), 0u)
        << ui.messages[0].text;

    // An erase would leave no copy of the 2500 RPM.
    EXPECT_FALSE(table->EraseEeprom());
    // The erase stops with NoRestorePoint, and the reason names the unread parameter instead of a
    // disk error.
    EXPECT_EQ(table->EraseResult(), TSerialDataModule::TErase::NoRestorePoint);
    EXPECT_EQ(table->RestorePointFailure(), "the ECU did not give GiriCutOff");
    EXPECT_EQ(RestorePointCount(), kept);
    // Without the fault, a fresh connect reads 2500 again. Neither the refused save nor the
    // refused erase changed the ECU, and the unknown list empties once every value is read.
    unsetenv("SERQOR_SIM_FAULTS");
    table->DisconnectEcu(false);
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 2500);
    EXPECT_TRUE(table->UnknownParameters().empty());
}

TEST_F(TransferSafetyTest, AnUnreadNumberHoldsNoValueUntilTheUsersWriteGivesOne)
{
    ASSERT_TRUE(ConnectWithUnreadCutOff());
    TQorNumber& cutOff = Number("GiriCutOff");
    // The unread number reports no known value, and GetDouble gives a conversion sentinel instead
    // of the 2500 the ECU holds.
    EXPECT_FALSE(cutOff.ValueKnown());
    EXPECT_TRUE(IsConversionSentinelValue(cutOff.GetDouble())) << cutOff.GetDouble();
    // Written out, it claims no value that a load would take.
    std::string failed;
    const std::string text = TConfigurationFile(*table).PlainText(failed);
    // The plain-text export writes n/a for it instead of a number.
    EXPECT_NE(text.find("GIRI CUTOFF=n/a"), std::string::npos) << text;

    // A write by the user gives the number a known value at once.
    ASSERT_TRUE(cutOff.SetData(2300));
    EXPECT_TRUE(cutOff.ValueKnown());
    EXPECT_EQ(cutOff.GetDouble(), 2300);
    // Reconnecting without the fault reads 2300 back, so the user's write reached the ECU.
    unsetenv("SERQOR_SIM_FAULTS");
    table->DisconnectEcu(false);
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_EQ(cutOff.GetDouble(), 2300);
}

TEST_F(TransferSafetyTest, ALoadIntoAnEcuWithAnUnreadParameterAsksAndStopsByDefault)
{
    // The file is saved while every value can be read, so it holds a complete configuration.
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(table->SaveConfiguration(target));
    table->DisconnectEcu(false);
    ASSERT_TRUE(ConnectWithUnreadCutOff());
    // After the unread reconnect, 0.6 is written and the byte at 216 recorded. Any write the load
    // made there would change that byte.
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    const int overlap = EcuByte(216);
    std::vector<std::string> asked;
    // The callback records each question and answers false, so the load has to stop.
    table->SetGoOnWithoutRestorePoint([&](TRestoreReason reason, const std::string& why) {
        EXPECT_EQ(reason, TRestoreReason::Load);
        asked.push_back(why);
        return false;
    });
    ui.messages.clear();

    EXPECT_FALSE(table->LoadConfiguration(target));
    // Exactly one question is asked, and its reason names the unread parameter.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("could not be kept: the ECU did not give GiriCutOff."), std::string::npos) << asked[0];
    EXPECT_EQ(EcuByte(216), overlap);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nothing of \"" + target.string()
                                       + "\" was loaded: the restore point of the ECU's configuration could not "
                                         "be kept (the ECU did not give GiriCutOff).");
}

TEST_F(TransferSafetyTest, AnEraseWithoutItsRestorePointGoesOnOnlyWhenTold)
{
    // The block is set before the connect, so no restore point can be written at any time in this
    // test.
    BlockRestorePoints();
    ASSERT_TRUE(CreateConnected());
    // 200 differs from the 240 an erase restores, so byte 207 shows whether the erase ran.
    ASSERT_TRUE(SetEcuByte(207, 200));
    std::vector<std::string> asked;
    // goOn is the callback's answer. It stays false for the first erase.
    bool goOn = false;
    table->SetGoOnWithoutRestorePoint([&](TRestoreReason reason, const std::string& why) {
        EXPECT_EQ(reason, TRestoreReason::Erase);
        asked.push_back(why);
        return goOn;
    });

    // Answered no, the erase stops with NoRestorePoint and byte 207 keeps 200.
    EXPECT_FALSE(table->EraseEeprom());
    EXPECT_EQ(table->EraseResult(), TSerialDataModule::TErase::NoRestorePoint);
    EXPECT_EQ(EcuByte(207), 200);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("cannot create the folder \"" + (dir / "blocked").string()), std::string::npos)
        << asked[0];
    EXPECT_EQ(table->EraseFailureText().rfind("Nothing was erased: the restore point", 0), 0u)
        << table->EraseFailureText();

    // Answered yes, the same failure asks a second time and the erase runs, returning byte 207 to
    // 240.
    goOn = true;
    EXPECT_TRUE(table->EraseEeprom());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(EcuByte(207), 240);
}

TEST_F(TransferSafetyTest, AnEraseWhoseReadBackFailsSaysTheCommandWasTaken)
{
    // The number of transfers a full read takes, used to place the drop just after the erase
    // command.
    const int readAll = ReadAllTransfers();
    // The restore point's read and the erase command pass; the read-back loses the link.
    ASSERT_TRUE(CreateConnectedDroppingAfter(readAll + 2));
    ASSERT_TRUE(SetEcuByte(207, 200));
    EXPECT_FALSE(table->EraseEeprom());
    // ReadBackFailed is told apart from NoRestorePoint: the erase command got through, and only
    // the read afterwards failed.
    EXPECT_EQ(table->EraseResult(), TSerialDataModule::TErase::ReadBackFailed);
    EXPECT_EQ(table->EraseFailureText(), "The ECU accepted the erase command, but reading it back failed (the link "
                                         "to the ECU was lost). Connect again to see what the ECU holds.");
    // A fresh connect without the fault shows the erase took effect, with byte 207 back at 240.
    unsetenv("SERQOR_SIM_FAULTS");
    table->DisconnectEcu(false);
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_EQ(EcuByte(207), 240);
}

} // namespace

TEST_F(TransferSafetyTest, AnIgnitionTypeChangeDoesNotWriteBackASpeedTheEcuDidNotGive)
{
    // 2500 is written while reads work, so the table's memory holds it.
    ASSERT_TRUE(CreateConnected() && Number("GiriCutOff").SetData(2500));
    table->DisconnectEcu(false);
    // The car holds another count than memory remembers, and will not give it.
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    // The count is set seven higher straight in the ECU, so the ECU's byte differs from what the
    // table remembers.
    const int carCount = EcuByte(204) + 7;
    ASSERT_TRUE(SetEcuByte(204, carCount));
    table->DisconnectEcu(false);
    // The reconnect has its read at 204 refused, which leaves GiriCutOff as the only unknown
    // parameter.
    SetEnv("SERQOR_SIM_FAULTS", "read@204");
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    ASSERT_EQ(table->UnknownParameters(), std::vector<std::string>{"GiriCutOff"});

    ui.messages.clear();
    TQorNumber& ignition = Number("TIPO_ACCENSIONE");
    // Switching between 3 and 1 always changes the type, whatever it held. The message that
    // follows has to name GiriCutOff as not given.
    ASSERT_TRUE(ignition.SetInt(ignition.GetInt() == 3 ? 1 : 3));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("GiriCutOff"), std::string::npos) << ui.messages.back().text;
    EXPECT_NE(ui.messages.back().text.find("did not give its value"), std::string::npos) << ui.messages.back().text;

    // After the fault is lifted, byte 204 still holds carCount, so the ignition change did not
    // write the remembered count back.
    table->DisconnectEcu(false);
    unsetenv("SERQOR_SIM_FAULTS");
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_EQ(EcuByte(204), carCount);
}
