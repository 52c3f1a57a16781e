// Vectors and matrices against the simulated ECU: failed reads and writes,
// masked writes into cells other parameters share, sentinels, defaults and
// configuration files that write to the ECU.
#include "params/Conversion.h"
#include "platform/Locale.h"
#include "storage/TMemIniData.h"
#include "tests/params/ArrayLinkFixture.h"

#include <algorithm>

namespace {

// EEPROM address of the 4 x 5 map of serial code 3; the written defaults are checked on the 20
// bytes from here, one byte per cell, row after row.
constexpr int MapAddress = 32;
// EEPROM address of the five breakpoints of serial code 1, one byte each, so element i lives at 16
// + i.
constexpr int SpeedAxisAddress = 16;

// A 2 x 3 matrix of bytes from `address`.
TQorMatrix* SmallMap(TComponent* owner, TQorConnection* connection, int address)
{
    auto* m = MakeOwned<TQorMatrix>(owner);
    m->SetColumnDimension(3);
    m->SetRowDimension(2);
    // By address, the six cells are consecutive bytes row after row: cell (r, c) sits at address +
    // 3r + c. From 100, cell (1, 0) is byte 103 and cell (0, 2) is byte 102, which the fault
    // strings below rely on.
    m->SetByAddress(true);
    m->SetAddress(address);
    m->SetConnection(connection);
    return m;
}

// The five engine-speed breakpoints, serial code 1.
TQorVector* SpeedAxis(TComponent* owner, TQorConnection* connection)
{
    // Located by serial code 1 instead of an address, so the link finds it at SpeedAxisAddress.
    auto* v = MakeOwned<TQorVector>(owner, 1, -1, -1);
    v->SetArrayDimension(5);
    v->SetConnection(connection);
    return v;
}

std::vector<int> Bytes(const std::vector<int>& eeprom, int first, int count)
{
    // Elements first to first + count - 1 of an Eeprom() dump; callers keep the range inside its
    // 256 bytes.
    return {eeprom.begin() + first, eeprom.begin() + first + count};
}

TEST_F(ArrayLink, FailedReadRestoresTheBackup)
{
    // The fault string fails any read at address 103, which is cell (1, 0) of the map at 100.
    ASSERT_TRUE(Connect("read@103"));
    TQorMatrix* m = SmallMap(&owner, connection, 100);
    for (int e = 0; e < 6; ++e) {
        // Defaults 1 to 6 and ECU bytes 50 to 55 differ, so every value seen shows which side it
        // came from.
        m->SetDefValue(e / 3, e % 3, e + 1);
        Poke(100 + e, 50 + e);
    }
    // ResetDefault(false) fills memory with the defaults without writing, so the EEPROM stays at
    // 50 to 55.
    ASSERT_TRUE(m->ResetDefault(false));
    Watch(m);

    // Cells (0, 0) to (0, 2) are read before (1, 0) fails.
    double rows[2][3] = {};
    double* out[] = {rows[0], rows[1]};
    // The read stops at byte 103 and memory goes back to 1 to 6. The output also gets the restored
    // values, not the 50, 51, 52 already read, and no OnGetData follows the error.
    EXPECT_FALSE(m->GetData(out));
    EXPECT_EQ(m->Values(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rows[0][0], 1);
    EXPECT_EQ(rows[1][2], 6);
    // Once restored, no backup is left behind for a later call to find.
    EXPECT_FALSE(m->HasBackup());
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnError 4 reading"}));

    double row[3] = {};
    // Row 1 and cell (1, 0) also touch byte 103, so they fail too, while still handing out the
    // held 5 and 4.
    EXPECT_FALSE(m->GetData(row, 1));
    EXPECT_EQ(m->Values(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(row[1], 5);
    double cell = 0;
    EXPECT_FALSE(m->GetData(&cell, 1, 0));
    EXPECT_EQ(cell, 4);

    // Connecting again restarts the simulator without faults, and the same read now brings in all
    // six ECU bytes.
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(m->GetData(out));
    EXPECT_EQ(m->Values(), (std::vector<int>{50, 51, 52, 53, 54, 55}));
    EXPECT_EQ(rows[1][0], 53);
}

TEST_F(ArrayLink, FailedWriteKeepsTheValuesAndReportsTheLinksCode)
{
    // Fails every write to serial code 3 while its reads still work, so Load succeeds first.
    ASSERT_TRUE(Connect("write#3"));
    auto* map = MakeOwned<TQorMatrix>(&owner, 3);
    map->SetColumnDimension(5);
    map->SetRowDimension(4);
    map->SetConnection(connection);
    ASSERT_TRUE(map->Load());
    // The factory values and a full EEPROM dump, kept to show that none of the three failed writes
    // touches either.
    const std::vector<int> factory = map->Values();
    const std::vector<int> before = Eeprom();
    Watch(map);

    std::vector<double> user(20, 77);
    std::vector<const double*> rows;
    for (int row = 0; row < 4; ++row)
        rows.push_back(user.data() + row * 5);
    // The whole-matrix, single-row and single-cell forms each fail. Each leaves BeforeSetData and
    // then the error in the journal, with no OnSetData and no notification to the control.
    EXPECT_FALSE(map->SetData(rows.data()));
    // A failed whole write leaves the data marked invalid even though the values in memory are
    // unchanged.
    EXPECT_FALSE(map->DataValid());
    EXPECT_FALSE(map->SetData(user.data(), 2));
    EXPECT_FALSE(map->SetData(77, 3, 4));
    EXPECT_EQ(map->Values(), factory);
    EXPECT_EQ(Eeprom(), before);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeSetData", "OnError 5 writing", "BeforeSetData",
                                                 "OnError 5 writing", "BeforeSetData", "OnError 5 writing"}));
}

TEST_F(ArrayLink, MaskedWriteKeepsTheOtherBitsOfEachCellAsTheEcuHoldsThem)
{
    ASSERT_TRUE(Connect());
    TQorVector* axis = SpeedAxis(&owner, connection);
    // Only the low four bits belong to this vector; the high four are kept as the ECU holds them.
    axis->SetDataMask(0x0F);
    ASSERT_TRUE(axis->Load());
    // Another writer changes the high bits; the vector has not seen it.
    for (int i = 0; i < 5; ++i)
        Poke(SpeedAxisAddress + i, 0xA0 | i);
    Watch(axis);

    const double user[] = {1, 2, 3, 4, 5};
    // Each element is re-read before it is written, so the high nibble comes from the ECU's 0xA_
    // and not from the values loaded earlier. For element 0, (0xA0 & 0xF0) | 1 = 0xA1. Memory then
    // holds the merged bytes.
    EXPECT_TRUE(axis->SetData(user));
    EXPECT_EQ(Bytes(Eeprom(), SpeedAxisAddress, 5), (std::vector<int>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_EQ(axis->Values(), (std::vector<int>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    // Each element's re-read tells nobody; the write tells the control once.
    EXPECT_EQ(journal.back(), Changed(axis));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), Changed(axis)), 1);

    // In the single-element form, 0x5F keeps its high nibble 0x50 and takes 7 in the low nibble,
    // giving 0x57.
    Poke(SpeedAxisAddress + 2, 0x5F);
    EXPECT_TRUE(axis->SetData(7, 2u));
    EXPECT_EQ(Peek(SpeedAxisAddress + 2), 0x57);
}

TEST_F(ArrayLink, MaskedWriteWhoseRereadFailsWritesNothing)
{
    // Every read of serial code 1 fails, so the re-read that each masked write needs cannot
    // happen.
    ASSERT_TRUE(Connect("read#1"));
    TQorVector* axis = SpeedAxis(&owner, connection);
    axis->SetDataMask(0x0F);
    for (int i = 0; i < 5; ++i)
        axis->SetDefValue(i, i);
    const std::vector<int> before = Eeprom();
    Watch(axis);

    const double user[] = {1, 2, 3, 4, 5};
    // The whole, single-element and default writes all need that re-read, so all three fail.
    EXPECT_FALSE(axis->SetData(user));
    EXPECT_FALSE(axis->SetData(1, 0u));
    EXPECT_FALSE(axis->ResetDefault(true));
    EXPECT_EQ(Eeprom(), before);
    // None of them got as far as BeforeSetData, yet the control still gets three notifications
    // across the three calls.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "BeforeSetData"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), Changed(axis)), 3);
}

TEST_F(ArrayLink, ASentinelNeverReachesTheEcu)
{
    ASSERT_TRUE(Connect());
    TQorVector* axis = SpeedAxis(&owner, connection);
    // Engine speed from a period count: 0 RPM has no raw value.
    axis->SetTransformationType(ttFormula);
    axis->SetCoeffA(0);
    axis->SetCoeffB(117000);
    axis->SetCoeffC(1);
    axis->SetCoeffD(0);
    ASSERT_TRUE(axis->Load());
    const std::vector<int> before = Eeprom();
    Watch(axis);

    const double user[] = {2000, 0, 2000, 2000, 2000};
    // One zero among good values fails the whole write before any byte moves; the single-element
    // form fails the same way.
    EXPECT_FALSE(axis->SetData(user));
    EXPECT_FALSE(axis->SetData(0, 3u));
    // Raw arrays carrying the zero-denominator sentinel are refused by both raw writing forms as
    // well.
    const int raw[] = {59, ConversionZeroDenominator, 59, 59, 59};
    EXPECT_FALSE(axis->SetEcuData(raw));
    EXPECT_FALSE(axis->SetDataInEcu(raw));
    EXPECT_FALSE(axis->ResetDefault(true));
    EXPECT_EQ(Eeprom(), before);
    // Five calls give five notifications and nothing else. With no BeforeSetData, the sentinel is
    // caught before the link is used.
    EXPECT_EQ(journal, std::vector<std::string>(5, Changed(axis)));
}

TEST_F(ArrayLink, ResetDefaultWritesOnlyWhenAskedAndNotifiesOnSuccess)
{
    ASSERT_TRUE(Connect());
    auto* map = MakeOwned<TQorMatrix>(&owner, 3);
    map->SetColumnDimension(5);
    map->SetRowDimension(4);
    map->SetConnection(connection);
    std::vector<int> defaults;
    for (int e = 0; e < 20; ++e) {
        // Cell e goes to row e / 5 and column e % 5, so defaults lists the values in the same
        // order Values() uses.
        map->SetDefValue(e / 5, e % 5, 200 + e);
        defaults.push_back(200 + e);
    }
    const std::vector<int> before = Eeprom();
    Watch(map);

    // Without the write flag only memory changes, and the control gets one notification.
    EXPECT_TRUE(map->ResetDefault(false));
    EXPECT_EQ(map->Values(), defaults);
    EXPECT_EQ(Eeprom(), before);
    EXPECT_EQ(journal, std::vector<std::string>{Changed(map)});

    journal.clear();
    // With the flag, the 20 bytes from address 32 are written, OnSetData follows, and the control
    // is notified twice.
    EXPECT_TRUE(map->ResetDefault(true));
    EXPECT_EQ(Bytes(Eeprom(), MapAddress, 20), defaults);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeSetData", "OnSetData", Changed(map), Changed(map)}));

    // After reconnecting, writes to serial code 3 fail. The new default 9 for cell (0, 0) must not
    // show in memory, and no notification follows the error.
    ASSERT_TRUE(Connect("write#3"));
    map->SetDefValue(0, 0, 9);
    journal.clear();
    EXPECT_FALSE(map->ResetDefault(true));
    EXPECT_EQ(map->Values(), defaults);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeSetData", "OnError 5 writing"}));
}

class ArrayFile : public ArrayLink {
protected:
    // The decimal separator is forced to '.' for the file's numbers, and the override is reset
    // with '\0' when the fixture is destroyed.
    ArrayFile() { SetDecimalSeparatorOverride('.'); }
    ~ArrayFile() override { SetDecimalSeparatorOverride('\0'); }

    TTextBlock block;
    // The configuration the parameters read from, held in block.
    TMemIniData ini{block};
};

TEST_F(ArrayFile, MissingCellEntryWritesTheMatrixWithThatCellUnchanged)
{
    ASSERT_TRUE(Connect());
    TQorMatrix* m = SmallMap(&owner, connection, 100);
    // Keys are the key name followed by row_column, K0_0 to K1_2 for this 2 x 3 map.
    m->SetFileSection("MAPPA");
    m->SetFileKeyName("K");
    for (int e = 0; e < 6; ++e)
        Poke(100 + e, 10 + e);
    ASSERT_TRUE(m->Load());
    // K1_1 is left out and K0_1 gets text. Cells (0, 1) and (1, 1) therefore keep the ECU's 11 and
    // 14, while the other four become 90 both in the ECU and in memory.
    for (const char* key : {"K0_0", "K0_1", "K0_2", "K1_0", "K1_2"})
        ini.WriteFloat("MAPPA", key, 90);
    // Text that is no number is skipped as a missing entry would be.
    ini.WriteString("MAPPA", "K0_1", "abc");

    EXPECT_TRUE(m->ReadFromFile(&ini));
    EXPECT_EQ(Bytes(Eeprom(), 100, 6), (std::vector<int>{90, 11, 90, 90, 14, 90}));
    EXPECT_EQ(m->Values(), (std::vector<int>{90, 11, 90, 90, 14, 90}));
}

TEST_F(ArrayFile, OldReadModeOnlyUpdatesMemory)
{
    ASSERT_TRUE(Connect());
    TQorMatrix* m = SmallMap(&owner, connection, 100);
    m->SetFileSection("MAPPA");
    m->SetFileKeyName("K");
    // In this mode the file's values go to memory only.
    m->SetOldReadFileMode(true);
    ini.WriteFloat("MAPPA", "K1_1", 33);
    const std::vector<int> before = Eeprom();
    Watch(m);

    EXPECT_TRUE(m->ReadFromFile(&ini));
    // Nothing was loaded, so the other five cells stay at 0 and only (1, 1), index 4, takes 33.
    // There is one notification and no write.
    EXPECT_EQ(m->Values(), (std::vector<int>{0, 0, 0, 0, 33, 0}));
    EXPECT_EQ(Eeprom(), before);
    EXPECT_EQ(journal, std::vector<std::string>{Changed(m)});
}

TEST_F(ArrayFile, RawEntriesChangeOnlyTheMaskedBitsInTheEcu)
{
    ASSERT_TRUE(Connect());
    TQorVector* axis = SpeedAxis(&owner, connection);
    // The high nibble is this parameter's, and the entries are taken as raw values rather than
    // user values.
    axis->SetDataMask(0xF0);
    axis->SetStoreUserValue(false);
    axis->SetFileSection("ASSE");
    axis->SetFileKeyName("GIRI");
    for (int i = 0; i < 5; ++i) {
        Poke(SpeedAxisAddress + i, i);
        ini.WriteInteger("ASSE", "GIRI" + std::to_string(i), 0xAB);
    }
    // Each 0xAB contributes only 0xA0. The low nibbles 0 to 4 poked earlier stay, giving 0xA0 | i.
    EXPECT_TRUE(axis->ReadFromFile(&ini));
    EXPECT_EQ(Bytes(Eeprom(), SpeedAxisAddress, 5), (std::vector<int>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));
}

TEST_F(ArrayFile, RefusedWriteTellsTheObservers)
{
    // Fails the write of byte 102, cell (0, 2), which is the only entry the file has.
    ASSERT_TRUE(Connect("write@102"));
    TQorMatrix* m = SmallMap(&owner, connection, 100);
    m->SetFileSection("MAPPA");
    m->SetFileKeyName("K");
    ini.WriteFloat("MAPPA", "K0_2", 5);
    Watch(m);
    EXPECT_FALSE(m->ReadFromFile(&ini));
    EXPECT_EQ(m->Values(), std::vector<int>(6, 0));
    // The refused write still notifies the control after the error, while memory stays all zeros.
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeSetData", "OnError 5 writing", Changed(m)}));
}

TEST_F(ArrayLink, LoadedButNotConnectedReadsNothingAndWritesInMemory)
{
    // The library is loaded but no connect sequence runs, so the link is not up.
    ASSERT_TRUE(connection->LoadDll());
    TQorVector* axis = SpeedAxis(&owner, connection);
    axis->SetDefValue(1, 7);
    ASSERT_TRUE(axis->ResetDefault(false));
    Watch(axis);

    double user[5] = {};
    // The read succeeds from memory, giving the default 7, with the events of a normal read.
    EXPECT_TRUE(axis->GetData(user));
    EXPECT_EQ(user[1], 7);
    EXPECT_TRUE(axis->DataValid());
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnGetData", Changed(axis)}));

    journal.clear();
    // The write also succeeds in memory, but the journal carries only an error with code 0.
    EXPECT_TRUE(axis->SetData(9, 1u));
    EXPECT_EQ(axis->Values()[1], 9);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnError 0 writing"}));
}

TEST_F(ArrayLink, FreedStorageMovesNothing)
{
    ASSERT_TRUE(Connect());
    TQorVector* axis = SpeedAxis(&owner, connection);
    // With the storage freed, Load and Download fail without a single event or message.
    axis->DeallocateMemory();
    Watch(axis);
    EXPECT_FALSE(axis->Load());
    EXPECT_FALSE(axis->Download());
    EXPECT_TRUE(journal.empty());
    axis->AllocateMemory();
    // Once the storage is reallocated, Load reads the simulator's five starting breakpoints.
    EXPECT_TRUE(axis->Load());
    EXPECT_EQ(axis->Values(), (std::vector<int>{10, 20, 30, 45, 60}));
}

} // namespace
