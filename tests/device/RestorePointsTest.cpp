// Restore points against the simulated ECU: one at each connect that read
// something new, one before each erase and load, the last 50 of an ECU kept,
// and a data folder that cannot be written reported once without stopping
// the connect.
#include "device/ConfigurationChanges.h"
#include "device/TRestorePoints.h"
#include "platform/TAtomicFileWriter.h"
#include "storage/EncryptedFile.h"
#include "tests/device/DeviceFixture.h"

#include <array>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// Tests restore points at two levels: through a device table connected to the simulated ECU, and
// through the TRestorePoints class driven directly in a temporary data folder. The device fixture
// creates the table when needed and gives its restore points a clock that moves one minute per
// reading, so each point gets a later time than the one before. It also reads single values back
// out of the encrypted point files. The store fixture calls Keep with a clock the test sets, and
// checks what Keep returns (Written, SameAsNewest, Failed), which files land in the per-ECU
// folder, how old points are pruned, and which errors are reported.
class RestorePointsTest : public TDeviceTest {
protected:
    // A minute later at every restore point, from a fixed day.
    void UseSteppingClock(TRestorePoints& points)
    {
        points.SetWallClock([this] { return start + std::chrono::minutes(ticks++); });
    }

    // Creates the table only if there is none, so a test can call `table.reset()` and then Connect
    // again to get a fresh table. The clock is installed before ConnectEcu because the connect
    // itself may keep a restore point.
    bool Connect()
    {
        if (!table && !CreateTable())
            return false;
        UseSteppingClock(table->RestorePoints());
        return table->ConnectEcu(TSerialDataModule::UsbPort, 0);
    }

    // Reuses the same table, whose restore points still hold the stepping clock from Connect, so
    // no clock is installed here.
    bool Reconnect()
    {
        table->DisconnectEcu(false);
        return table->ConnectEcu(TSerialDataModule::UsbPort, 0);
    }

    // Lists the points of whichever ECU the table identified on its last connect, newest first, as
    // the tests' use of index 0 relies on.
    std::vector<TRestorePoint> Points() { return table->RestorePoints().List(table->Identification()); }

    // Snapshots addresses 0 to 255 of the simulated ECU so that a whole image can be compared
    // before and after an erase or a load.
    std::array<int, 256> EcuBytes()
    {
        std::array<int, 256> bytes{};
        for (int address = 0; address < 256; ++address)
            bytes[static_cast<std::size_t>(address)] = EcuByte(address);
        return bytes;
    }

    // The value that a configuration file holds for `key` of CONFIGURAZIONE.
    static std::string FileValue(const fs::path& file, const std::string& key)
    {
        // Returns the sentinels "unreadable" and "missing" rather than an empty string, so a
        // failed lookup never equals an expected value.
        TTextBlock block;
        if (!ReadEncryptedFile(file, block))
            return "unreadable";
        const std::string text(block.Text());
        // The match must start right after a newline, so a key is never found on the first line,
        // which in these files is the section header.
        const std::size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos)
            return "missing";
        // Skips the newline, the key and the '='. For "\nTEMPO DI SOVRAPPOSIZIONE=0.4\r\n",
        // `begin` lands on the '0' and the value ends at the '\r'.
        const std::size_t begin = at + key.size() + 2;
        // If no line end follows the value, find_first_of returns npos, and the oversized count
        // makes substr take the rest of the text.
        return text.substr(begin, text.find_first_of("\r\n", begin) - begin);
    }

    // A fixed instant, so the time stamps in point file names are known in advance. The first
    // Connect names its point from this time with tick 0.
    system_clock::time_point start = system_clock::from_time_t(1'800'000'000);
    int ticks = 0;
};

// A second connect to the same ECU, and then a connect from a brand new table, both read the same
// bytes, so Keep sees the same text as the newest point and adds no file.
TEST_F(RestorePointsTest, AConnectKeepsWhatItReadOnceAndAnIdenticalOneNothing)
{
    ASSERT_TRUE(Connect());
    std::vector<TRestorePoint> points = Points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].reason, TRestoreReason::Connect);
    // Points of one ECU live in a folder named after its identification, below the restore-points
    // folder in the data folder.
    EXPECT_EQ(points[0].path.parent_path(), dir / "data" / "vqp418" / "restore-points" / "0124000000000000");
    // The name is the clock time, the reason and the order number 1 of the first point in this
    // folder.
    EXPECT_EQ(points[0].path.filename(), "20270115-080000-connect-1.omx");
    EXPECT_EQ(FileValue(points[0].path, "TEMPO DI SOVRAPPOSIZIONE"), "0.4");
    EXPECT_TRUE(ui.messages.empty());

    ASSERT_TRUE(Reconnect());
    table.reset();
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Points().size(), 1u);
}

TEST_F(RestorePointsTest, AnEditThenAConnectKeepsASecondNewestFirst)
{
    ASSERT_TRUE(Connect());
    // The edit changes the ECU, so the next connect reads a different text and a second point is
    // kept.
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(Reconnect());
    const std::vector<TRestorePoint> points = Points();
    ASSERT_EQ(points.size(), 2u);
    // List puts the newest first: index 0 holds the edited value 0.6 and index 1 holds the default
    // 0.4 from the first connect.
    EXPECT_GT(points[0].time, points[1].time);
    EXPECT_EQ(FileValue(points[0].path, "TEMPO DI SOVRAPPOSIZIONE"), "0.6");
    EXPECT_EQ(FileValue(points[1].path, "TEMPO DI SOVRAPPOSIZIONE"), "0.4");
}

TEST_F(RestorePointsTest, AnEraseIsUndoneByLoadingItsRestorePoint)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(3));
    ASSERT_TRUE(Number("GiriCutOff").SetData(2500));
    // Written past the table: the restore point holds what the ECU holds.
    ASSERT_TRUE(SetEcuByte(207, 200));
    const std::array<int, 256> before = EcuBytes();

    // EraseEeprom keeps an Erase point of the current contents before it changes the ECU, so this
    // leaves two points: the connect point and the erase point.
    ASSERT_TRUE(table->EraseEeprom());
    ASSERT_NE(EcuBytes(), before);
    const std::vector<TRestorePoint> points = Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].reason, TRestoreReason::Erase);
    EXPECT_EQ(FileValue(points[0].path, "TEMPO DI SOVRAPPOSIZIONE"), "0.6");

    // Loading the erase point writes back every byte that was captured, including the byte written
    // directly, so the whole 256-byte image matches `before`.
    ASSERT_TRUE(table->LoadConfiguration(points[0].path));
    EXPECT_EQ(EcuBytes(), before);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RestorePointsTest, ALoadKeepsWhatTheEcuHeldSoThatItCanBeUndone)
{
    ASSERT_TRUE(Connect());
    const fs::path file = dir / "other.omx";
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.8));
    // Saves a file holding 0.8, then moves the ECU to 0.6, so the load below replaces a value that
    // differs from the file.
    ASSERT_TRUE(table->SaveConfiguration(file));
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    const std::array<int, 256> before = EcuBytes();

    // Before writing, the load keeps a Load point of what the ECU holds, 0.6, and only then
    // applies the file's 0.8.
    ASSERT_TRUE(table->LoadConfiguration(file));
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.8);
    const std::vector<TRestorePoint> points = Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].reason, TRestoreReason::Load);
    EXPECT_EQ(FileValue(points[0].path, "TEMPO DI SOVRAPPOSIZIONE"), "0.6");

    // Loading the restore point is itself a load, so it keeps the 0.8 it is about to replace, and
    // a third point appears.
    ASSERT_TRUE(table->LoadConfiguration(points[0].path));
    EXPECT_EQ(EcuBytes(), before);
    // Loading the restore point kept what it replaced in turn.
    EXPECT_EQ(Points().size(), 3u);
    EXPECT_EQ(FileValue(Points()[0].path, "TEMPO DI SOVRAPPOSIZIONE"), "0.8");
}

TEST_F(RestorePointsTest, AFileThatCannotBeReadKeepsNone)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    // Written unencrypted with a plain stream, so the encrypted reader cannot read it.
    std::ofstream(dir / "plain.omx") << "[CONFIGURAZIONE]\r\n";
    // The failing load keeps no Load point, so only the connect point remains.
    EXPECT_FALSE(table->LoadConfiguration(dir / "plain.omx"));
    EXPECT_EQ(Points().size(), 1u);
}

TEST_F(RestorePointsTest, AnUnwritableDataFolderIsReportedOnceAndTheConnectGoesOn)
{
    // A file where the folder should be: even root cannot write there.
    std::ofstream(dir / "blocked") << "not a folder";
    // Points the data folder at a regular file, so creating the ECU folder below it fails.
    SetEnv("XDG_DATA_HOME", (dir / "blocked").string());
    // The connect still succeeds and the link stays up; the failure reaches the user as a single
    // warning message.
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(table->LinkUp());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Warning);
    // `rfind(prefix, 0) == 0` checks that the message starts with the prefix. The system error
    // text after ": " is left unchecked.
    EXPECT_EQ(ui.messages[0].text.rfind("The restore point of the ECU's configuration could not be kept: "
                                        "cannot create the folder \""
                                            + (dir / "blocked" / "vqp418" / "restore-points" / "0124000000000000").string()
                                            + "\": ",
                                        0),
              0u)
        << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find("The connect goes on"), std::string::npos);

    // The erase does not: nothing would hold what the ECU had.
    ui.messages.clear();
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    // Without a restore point the erase refuses to run, reports NoRestorePoint, and sets a failure
    // text that carries the folder error.
    EXPECT_FALSE(table->EraseEeprom());
    EXPECT_EQ(table->EraseResult(), TSerialDataModule::TErase::NoRestorePoint);
    EXPECT_NE(table->EraseFailureText().find("cannot create the folder"), std::string::npos)
        << table->EraseFailureText();
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
    // Address 216 is the row of TEMPO_SOVRAPPOSIZIONE. It still holds what the 0.6 edit wrote,
    // which shows the erase never reached the ECU.
    EXPECT_EQ(EcuByte(216), 151);
}

TEST_F(RestorePointsTest, EachEcuHasItsOwnRestorePoints)
{
    ASSERT_TRUE(Connect());
    table.reset();
    // Changes the identification the simulated ECU reports, so the next table's connect keeps its
    // point in a second folder.
    SetEnv("SERQOR_SIM_IDENT", "0224000000000001");
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(Points()[0].path.parent_path().filename(), "0224000000000001");
    TRestorePoints::TFolderPoints all;
    std::string why;
    // ListAll returns one entry per ECU folder, paired with the folder name, and here in ascending
    // name order.
    ASSERT_TRUE(table->RestorePoints().ListAll(all, why)) << why;
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, "0124000000000000");
    EXPECT_EQ(all[1].first, "0224000000000001");
}

TEST_F(RestorePointsTest, ChangesNameEachParameterThatALoadSetsOtherwise)
{
    ASSERT_TRUE(Connect());
    const fs::path first = Points()[0].path;
    std::vector<TConfigurationChange> changes;
    std::string why;
    // Against its own connect point, the unchanged table shows no differences.
    ASSERT_TRUE(ConfigurationChanges(*table, first, changes, why)) << why;
    EXPECT_TRUE(changes.empty());

    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(Number("GiriCutOff").SetData(2500));
    ASSERT_TRUE(ConfigurationChanges(*table, first, changes, why)) << why;
    // Changes come in table order, each with the current value, the value the file would load and
    // the row's unit. TEMPO_SOVRAPPOSIZIONE precedes GiriCutOff in the table.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, "TEMPO_SOVRAPPOSIZIONE");
    EXPECT_EQ(changes[0].current.number, 0.6);
    EXPECT_EQ(changes[0].loaded.number, 0.4);
    EXPECT_EQ(changes[0].unit, "s");
    EXPECT_EQ(changes[1].name, "GiriCutOff");
    EXPECT_EQ(changes[1].current.number, 2500);
    EXPECT_EQ(changes[1].loaded.number, 1500);

    // A file that does not exist makes the call return false and explain why, rather than return
    // an empty list.
    EXPECT_FALSE(ConfigurationChanges(*table, dir / "none.omx", changes, why));
    EXPECT_FALSE(why.empty());
}

// The class alone, over texts of its own.
class RestorePointStoreTest : public testing::Test {
protected:
    // Sets XDG_DATA_HOME to a folder inside the temp dir before any test runs. This works because
    // `dir` is declared before `points` and is built first. The clock returns `now`, so tests move
    // time by assigning to it.
    RestorePointStoreTest()
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved_ = old;
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        points.SetWallClock([this] { return now; });
    }
    // Puts back the value that was saved in the constructor.
    ~RestorePointStoreTest() override { setenv("XDG_DATA_HOME", saved_.c_str(), 1); }

    // Wraps Keep and checks its contract: `why` is filled exactly when the result is Failed.
    TRestorePoints::TKept Keep(const std::string& plain, TRestoreReason reason = TRestoreReason::Connect)
    {
        std::string why;
        const TRestorePoints::TKept kept = points.Keep(ecu, reason, plain, why);
        EXPECT_EQ(kept == TRestorePoints::TKept::Failed, !why.empty()) << why;
        return kept;
    }

    TTempDir dir;
    TRestorePoints points;
    // A fixed identification record, which EcuFolder maps to this fixture's folder.
    TIdentificationRecord ecu{0x01, 0x24, 0, 0, 0, 0, 0, 0x07};
    system_clock::time_point now = system_clock::from_time_t(1'800'000'000);

private:
    std::string saved_;
};

// Orders 1 to 55 are kept 400 days ago. One more point today makes 56. All of the old points are
// past a year, so only the newest 50 stay, orders 7 to 56. Then 59 more points within minutes take
// the orders 57 to 115. The 60 points from 56 to 115 all fall within the year and are kept, while
// orders 7 to 55 go because 50 newer points exist.
TEST_F(RestorePointStoreTest, AYearOfPointsIsKeptAndAtLeastTheNewestFiftyWhateverTheirAge)
{
    const system_clock::time_point today = now;
    now = today - std::chrono::days(400);
    for (int i = 0; i < 55; ++i) {
        ASSERT_EQ(Keep("[C]\r\nOLD=" + std::to_string(i) + "\r\n"), TRestorePoints::TKept::Written);
        now += std::chrono::minutes(1);
    }
    ASSERT_EQ(points.List(ecu).size(), 55u);

    // A year later only the newest fifty of them stay ...
    now = today;
    ASSERT_EQ(Keep("[C]\r\nNEW=0\r\n"), TRestorePoints::TKept::Written);
    std::vector<TRestorePoint> list = points.List(ecu);
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list.back().order, 7);
    // ... and other cars of the model, or many edits of one, do not push out
    // the points of the last year.
    for (int i = 1; i < 60; ++i) {
        now = today + std::chrono::minutes(i);
        ASSERT_EQ(Keep("[C]\r\nNEW=" + std::to_string(i) + "\r\n"), TRestorePoints::TKept::Written);
    }
    list = points.List(ecu);
    ASSERT_EQ(list.size(), 60u);
    EXPECT_EQ(list.back().order, 56);
    EXPECT_EQ(list.front().order, 115);
}

TEST_F(RestorePointStoreTest, TwentyThousandPointsOfOneModelAreTheMostKept)
{
    // The files are made by hand with valid names, so the class takes them as its own points with
    // orders 1 to KeptAtMost.
    const fs::path folder = TRestorePoints::EcuFolder(ecu);
    fs::create_directories(folder);
    for (std::size_t order = 1; order <= TRestorePoints::KeptAtMost; ++order)
        std::ofstream(folder / ("20270115-080000-connect-" + std::to_string(order) + ".omx")) << "point";
    // The new point gets order 20001 and pushes the store over KeptAtMost, so the lowest order, 1,
    // is deleted, even though all of these points are recent.
    ASSERT_EQ(Keep("[C]\r\nN=1\r\n"), TRestorePoints::TKept::Written);
    const std::vector<TRestorePoint> list = points.List(ecu);
    ASSERT_EQ(list.size(), TRestorePoints::KeptAtMost);
    EXPECT_EQ(list.front().order, 20001);
    EXPECT_FALSE(fs::exists(folder / "20270115-080000-connect-1.omx"));
    EXPECT_TRUE(fs::exists(folder / "20270115-080000-connect-2.omx"));
}

TEST_F(RestorePointStoreTest, AnUnreadableNewestPointDoesNotStopTheNextOne)
{
    const std::string a = "[CONFIGURAZIONE]\r\nN=1\r\n";
    ASSERT_EQ(Keep(a), TRestorePoints::TKept::Written);
    // Overwrites the newest point with bytes that are not a valid encrypted file.
    std::ofstream(points.List(ecu).front().path, std::ios::trunc) << "damaged";
    // The newest point cannot be read for comparison, so an identical text is written again
    // instead of being reported as SameAsNewest.
    EXPECT_EQ(Keep(a), TRestorePoints::TKept::Written);
    const std::vector<TRestorePoint> list = points.List(ecu);
    ASSERT_EQ(list.size(), 2u);
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(list.front().path, block));
    EXPECT_EQ(block.Text(), a);
}

TEST_F(RestorePointStoreTest, APointThatCannotBeWrittenInItsFolderIsReportedWithItsReason)
{
    const fs::path folder = TRestorePoints::EcuFolder(ecu);
    ASSERT_EQ(Keep("[C]\r\nN=0\r\n"), TRestorePoints::TKept::Written);
    // Each step of writing the file fails in turn, as a full disk fails it.
    for (unsigned step = 1;; ++step) {
        FailFileWriteStep(step);
        std::string why;
        const TRestorePoints::TKept kept = points.Keep(ecu, TRestoreReason::Erase, "[C]\r\nN=1\r\n", why);
        // Cleared right away, so the listing and directory checks, and the next round, run without
        // injected failures.
        FailFileWriteStep(0);
        if (kept == TRestorePoints::TKept::Written)
            break;
        ASSERT_EQ(kept, TRestorePoints::TKept::Failed) << step;
        EXPECT_NE(why.find("Input/output error"), std::string::npos) << step << ": " << why;
        EXPECT_EQ(points.List(ecu).size(), 1u) << step;
        // After every failed step the folder holds only the first point, with no partial or
        // temporary file left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << step;
        // Ends the test if the writer never succeeds.
        ASSERT_LT(step, 20u);
    }
    EXPECT_EQ(points.List(ecu).size(), 2u);
}

TEST_F(RestorePointStoreTest, OnlyTheNewestIsComparedAndTheTextComesBackWhole)
{
    const std::string a = "[CONFIGURAZIONE]\r\nN=1\r\n";
    const std::string b = "[CONFIGURAZIONE]\r\nN=2\r\n";
    EXPECT_EQ(Keep(a), TRestorePoints::TKept::Written);
    now += std::chrono::seconds(5);
    // A different reason with the same text still counts as the same as the newest point.
    EXPECT_EQ(Keep(a, TRestoreReason::Load), TRestorePoints::TKept::SameAsNewest);
    EXPECT_EQ(Keep(b), TRestorePoints::TKept::Written);
    now += std::chrono::seconds(5);
    // Text a matches an older point, but only the newest one, b, is compared, so a is written
    // again.
    EXPECT_EQ(Keep(a), TRestorePoints::TKept::Written);
    const std::vector<TRestorePoint> list = points.List(ecu);
    ASSERT_EQ(list.size(), 3u);
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(list[0].path, block));
    EXPECT_EQ(block.Text(), a);
}

TEST_F(RestorePointStoreTest, APointIsNamedByItsTimeAndListedByWhenItWasMade)
{
    // A clock a year ahead, then put right.
    now += std::chrono::days(365);
    // The first point is stamped a year ahead and gets order 1. The next two, stamped with the
    // corrected clock, get orders 2 and 3.
    Keep("[C]\r\nN=1\r\n");
    now -= std::chrono::days(365);
    Keep("[C]\r\nN=2\r\n", TRestoreReason::Erase);
    Keep("[C]\r\nN=3\r\n", TRestoreReason::Load);
    const std::vector<TRestorePoint> list = points.List(ecu);
    ASSERT_EQ(list.size(), 3u);
    // Listed by order, not by time, so the load point comes first although an older point carries
    // a later time stamp.
    EXPECT_EQ(list[0].path.filename(), "20270115-080000-load-3.omx");
    EXPECT_EQ(list[1].path.filename(), "20270115-080000-erase-2.omx");
    EXPECT_EQ(list[2].path.filename(), "20280115-080000-connect-1.omx");
    EXPECT_EQ(list[0].order, 3);
    // The last made is the one compared.
    EXPECT_EQ(Keep("[C]\r\nN=3\r\n"), TRestorePoints::TKept::SameAsNewest);
}

TEST_F(RestorePointStoreTest, PointsOfEarlierVersionsComeBeforeTheNumberedOnes)
{
    const fs::path folder = TRestorePoints::EcuFolder(ecu);
    fs::create_directories(folder);
    // Names without a trailing order number. The store lists them but does not number them.
    for (const char* name : {"20270115-080000-connect.omx", "20270115-080000-2-erase.omx", "20260115-080000-load.omx"})
        std::ofstream(folder / name) << "earlier";
    now -= std::chrono::days(30);
    Keep("[C]\r\nN=1\r\n");
    const std::vector<TRestorePoint> list = points.List(ecu);
    ASSERT_EQ(list.size(), 4u);
    // The new point is numbered 1 and leads the list even though its stamp is earlier than two of
    // the old files. The unnumbered files follow it in the order the assertions give, and the
    // reason is still parsed from a name such as "-2-erase".
    EXPECT_EQ(list[0].path.filename(), "20261216-080000-connect-1.omx");
    EXPECT_EQ(list[1].path.filename(), "20270115-080000-2-erase.omx");
    EXPECT_EQ(list[1].reason, TRestoreReason::Erase);
    EXPECT_EQ(list[2].path.filename(), "20270115-080000-connect.omx");
    EXPECT_EQ(list[3].path.filename(), "20260115-080000-load.omx");
}

TEST_F(RestorePointStoreTest, AFolderThatCannotBeReadIsAnErrorNotAnEmptyList)
{
    TRestorePoints::TFolderPoints all;
    std::string why;
    // A data folder that does not exist yet is an empty success, not an error.
    EXPECT_TRUE(points.ListAll(all, why)) << "no folder yet: " << why;
    EXPECT_TRUE(all.empty());
    fs::create_directories(dir / "data" / "vqp418");
    // A file in place of the folder: unreadable to the administrator too.
    std::ofstream(TRestorePoints::Folder()) << "not a folder";
    EXPECT_FALSE(points.ListAll(all, why));
    EXPECT_EQ(why, "cannot read the folder \"" + TRestorePoints::Folder().string() + "\": Not a directory");
    // List reports the failure through its optional `why` argument, with the ECU folder's path and
    // the system error text.
    points.List(ecu, &why);
    EXPECT_EQ(why, "cannot read the folder \"" + TRestorePoints::EcuFolder(ecu).string() + "\": Not a directory");
    EXPECT_EQ(Keep("[C]\r\nN=1\r\n"), TRestorePoints::TKept::Failed);
}

TEST_F(RestorePointStoreTest, FilesOfOtherNamesAreNeitherListedNorRemoved)
{
    const fs::path folder = TRestorePoints::EcuFolder(ecu);
    fs::create_directories(folder);
    // Nine names that differ from the point pattern in one way each: prefix, reason, field order,
    // digit counts, month, extension, order zero, order not a number, or an extra field.
    const std::array foreign = {"notes.omx", "20270115-080000-backup.omx", "20270115-080000-1-connect.omx",
                                "2027011-0800000-connect.omx", "20271315-080000-connect.omx",
                                "20270115-080000-connect.txt", "20270115-080000-connect-0.omx",
                                "20270115-080000-connect-x.omx", "20270115-080000-2-erase-3.omx"};
    for (const char* name : foreign)
        std::ofstream(folder / name) << "mine";
    // 52 points one second apart. None of the foreign files is counted among them.
    for (int i = 0; i < 52; ++i) {
        Keep("[C]\r\nN=" + std::to_string(i) + "\r\n");
        now += std::chrono::seconds(1);
    }
    EXPECT_EQ(points.List(ecu).size(), 52u);
    now += std::chrono::days(400);
    // 400 days later all 52 are over a year old, so pruning down to KeptAtLeast removes numbered
    // points only, and every foreign file is still there.
    Keep("[C]\r\nN=52\r\n");
    EXPECT_EQ(points.List(ecu).size(), TRestorePoints::KeptAtLeast);
    for (const char* name : foreign)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
}

TEST_F(RestorePointStoreTest, TheDataFolderFollowsXdgDataHomeElseHome)
{
    EXPECT_EQ(TRestorePoints::Folder(), dir / "data" / "vqp418" / "restore-points");
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/tech", 1);
    // A relative XDG_DATA_HOME is ignored and the HOME fallback under .local/share is used.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(TRestorePoints::Folder(), fs::path("/home/tech/.local/share/vqp418/restore-points"));
    unsetenv("HOME");
    // With neither variable usable the folder is an empty path, and Keep fails with the message
    // below.
    EXPECT_TRUE(TRestorePoints::Folder().empty());
    std::string why;
    EXPECT_EQ(points.Keep(ecu, TRestoreReason::Connect, "x", why), TRestorePoints::TKept::Failed);
    EXPECT_EQ(why, "neither XDG_DATA_HOME nor HOME names a folder for restore points");
    // Puts HOME back; the fixture's destructor puts back XDG_DATA_HOME.
    setenv("HOME", home.c_str(), 1);
}

} // namespace
