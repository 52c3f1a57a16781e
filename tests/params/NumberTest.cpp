// The number without a link: type and indices, reads and writes held in
// memory, read-only numbers, defaults, sentinels and configuration-file entries.
#include "params/TQorNumber.h"
#include "platform/Locale.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Turns the number's address into the message parameter, so that a control's data-changed entry
// can be matched against the number that sent it.
WPARAM AsParam(const TQorSerialData* p)
{
    return reinterpret_cast<WPARAM>(p);
}

// Engine-speed setup shared by several tests: the expectations map count 78 to 1500 (117000/78)
// and count 59 to 2000, since 117000/59 is about 1983 and rounds to 2000 at a precision of 100. A
// user value of 0 has no count and ends as a sentinel.
void MakeEngineSpeed(TQorNumber& n)
{
    n.SetTransformationType(ttFormula);
    n.SetCoeffA(0);
    n.SetCoeffB(117000);
    n.SetCoeffC(1);
    n.SetCoeffD(0);
    n.SetPrecision(100);
    n.SetMaxValue(6000);
}

// Two bits (mask 0x60) read through a table: counts 0, 32 and 64 show as 2, 0 and 1. A user value
// outside the table, such as 3, has no count.
void MakeEmulationType(TQorNumber& n)
{
    n.SetDataMask(0x60);
    n.SetTransformationType(ttTabled);
    const double ecu[] = {0, 32, 64};
    const double user[] = {2, 0, 1};
    n.SetConversionTable(ecu, user, 3);
}

// Hands over the raw count by pointer; as InitDataIsQuiet checks, this marks the data valid
// without events or messages.
void Hold(TQorNumber& n, int raw)
{
    n.InitData(&raw);
}

// A number with a control that records its messages and a journal of events.
class NumberFixture : public testing::Test {
protected:
    // Both the number's events and the control's messages go to one journal, so a test can check
    // which callbacks ran and their order relative to the notification.
    NumberFixture()
    {
        number = MakeOwned<TQorNumber>(&owner);
        control = new TTestControl(&owner, "Edit", &journal);
        number->AddNotificationList(control);
        number->BeforeGetData = [this](TComponent*) { journal.push_back("BeforeGetData"); };
        number->OnGetData = [this](TComponent*) { journal.push_back("OnGetData"); };
        number->BeforeSetData = [this](TComponent*) { journal.push_back("BeforeSetData"); };
        number->OnSetData = [this](TComponent*) { journal.push_back("OnSetData"); };
        number->OnError = [this](TComponent*, int code, bool writing) {
            journal.push_back("OnError " + std::to_string(code) + (writing ? " writing" : " reading"));
        };
    }

    // The entry the control records when the number reports a data change, tagged with the
    // number's address.
    std::string Changed() const { return "Edit:" + std::to_string(AsParam(number)); }

    TComponent owner{nullptr};
    TQorNumber* number;
    TTestControl* control;
    std::vector<std::string> journal;
};

struct TIndexStep {
    const char* action;
    int value;
    TNumberType type;
    int row;
    int col;
};

// Each step applies one setter and then checks the type and both indices. A single number ignores
// row and column. A vector takes only a row, starting at 0. A matrix starts its column at 0 and
// keeps the row. Negative indices are refused. Moving to a smaller type drops the indices it no
// longer uses.
TEST(NumberType, IndicesMoveOnlyWithinTheType)
{
    const TIndexStep steps[] = {
        {"row", 3, ntSingle, -1, -1},       {"col", 2, ntSingle, -1, -1},
        {"type", ntVectorElement, ntVectorElement, 0, -1},
        {"row", 3, ntVectorElement, 3, -1}, {"col", 2, ntVectorElement, 3, -1},
        {"type", ntMatrixElement, ntMatrixElement, 3, 0},
        {"col", 2, ntMatrixElement, 3, 2},  {"row", -1, ntMatrixElement, 3, 2},
        {"col", -4, ntMatrixElement, 3, 2}, {"type", ntVectorElement, ntVectorElement, 3, -1},
        {"type", ntSingle, ntSingle, -1, -1},
    };
    TQorNumber n(nullptr);
    for (const TIndexStep& s : steps) {
        const std::string action = s.action;
        if (action == "row")
            n.SetRowIndex(s.value);
        else if (action == "col")
            n.SetColIndex(s.value);
        else
            n.SetType(static_cast<TNumberType>(s.value));
        EXPECT_EQ(n.Type(), s.type) << action << " " << s.value;
        EXPECT_EQ(n.RowIndex(), s.row) << action << " " << s.value;
        EXPECT_EQ(n.ColIndex(), s.col) << action << " " << s.value;
    }
}

// The indices passed decide the type: row and column give a matrix cell, a row alone gives a
// vector element, neither gives a single value. By-address, address and value start at false, 0
// and 0.
TEST(NumberType, ConstructorTakesTheIndicesGiven)
{
    TQorNumber matrixCell(nullptr, 5, 2, 3);
    EXPECT_EQ(matrixCell.Type(), ntMatrixElement);
    EXPECT_EQ(matrixCell.SerialCode(), 5);
    TQorNumber vectorElement(nullptr, 5, 2, -1);
    EXPECT_EQ(vectorElement.Type(), ntVectorElement);
    TQorNumber single(nullptr, 5, -1, -1);
    EXPECT_EQ(single.Type(), ntSingle);
    EXPECT_FALSE(single.ByAddress());
    EXPECT_EQ(single.Address(), 0);
    EXPECT_EQ(single.Value(), 0);
}

// With no link, the held count 78 comes back as 1500 and GetData succeeds. The data stays invalid,
// however, and no event or message fires.
TEST_F(NumberFixture, ReadWithoutLinkKeepsTheHeldValueSilently)
{
    MakeEngineSpeed(*number);
    Hold(*number, 78);
    number->InvalidateData();
    double user = 0;
    EXPECT_TRUE(number->GetData(&user));
    EXPECT_EQ(user, 1500);
    EXPECT_FALSE(number->DataValid());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(number->GetDouble(), 1500);
    EXPECT_TRUE(number->Load());
}

// Count 59 for 2000 is kept in memory and Download still succeeds. The number stays invalid and
// only OnError with code -1 is raised: no write events and no change message.
TEST_F(NumberFixture, WriteWithoutLinkStoresAndReportsMinusOne)
{
    MakeEngineSpeed(*number);
    EXPECT_TRUE(number->SetData(2000));
    EXPECT_EQ(number->Value(), 59);
    EXPECT_FALSE(number->DataValid());
    EXPECT_EQ(journal, std::vector<std::string>{"OnError -1 writing"});
    EXPECT_TRUE(number->Download());
    EXPECT_EQ(number->Value(), 59);
}

// A refused edit still sends a change message, so the control shows the held 7 again. The two
// later refusals together add only one more message.
TEST_F(NumberFixture, ReadOnlyRefusesEditsAndShowsTheValueAgain)
{
    number->SetReadOnly(true);
    Hold(*number, 7);
    EXPECT_FALSE(number->SetData(5));
    EXPECT_EQ(number->Value(), 7);
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
    journal.clear();
    EXPECT_FALSE(number->SetEcuData(5));
    EXPECT_FALSE(number->SetInt(5));
    EXPECT_EQ(number->Value(), 7);
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
}

// Two signed bytes are read low byte first: 0x38 and 0xFF form 0xFF38, which is -200. The read
// events fire before the message.
TEST_F(NumberFixture, UpdateDataTakesTheBufferAndNotifies)
{
    number->SetDataLength(2);
    number->SetDataSigned(true);
    unsigned char buffer[] = {0x38, 0xFF};
    number->UpdateData(buffer);
    EXPECT_EQ(number->Value(), -200);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnGetData", Changed()}));
}

TEST_F(NumberFixture, InitDataIsQuiet)
{
    Hold(*number, 12);
    EXPECT_EQ(number->Value(), 12);
    EXPECT_TRUE(number->DataValid());
    EXPECT_TRUE(journal.empty());
}

struct TIntCase {
    int raw;
    double coeffA;
    int expected;
};

void PrintTo(const TIntCase& c, std::ostream* os)
{
    *os << "raw " << c.raw << " times " << c.coeffA;
}

class GetInt : public testing::TestWithParam<TIntCase> {};

// One half is added to the user value and the result is truncated toward zero. So 2.5 gives 3,
// -2.5 gives -2 and -2.7 gives -2 (-2.2 truncated).
TEST_P(GetInt, AddsAHalfAndTruncatesTowardZero)
{
    TQorNumber n(nullptr);
    n.SetDataSigned(true);
    n.SetTransformationType(ttFormula);
    n.SetCoeffA(GetParam().coeffA);
    Hold(n, GetParam().raw);
    EXPECT_EQ(n.GetInt(), GetParam().expected);
}

// raw 5 at 0.5 is 2.5; raw -5 (0xFB) at 0.5 is -2.5 and at 0.54 is -2.7.
INSTANTIATE_TEST_SUITE_P(Cases, GetInt,
                         testing::Values(TIntCase{5, 0.5, 3}, TIntCase{0xFB, 0.5, -2}, TIntCase{0xFB, 0.54, -2},
                                         TIntCase{7, 0.5, 4}, TIntCase{4, 1, 4}));

// With false, the default 2000 becomes count 59 in memory only, with one change message and no
// write events.
TEST_F(NumberFixture, ResetDefaultInMemory)
{
    MakeEngineSpeed(*number);
    number->SetDefaultValue(2000);
    EXPECT_TRUE(number->ResetDefault(false));
    EXPECT_EQ(number->Value(), 59);
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
}

// A default of 0 has no engine-speed count, and the in-memory reset stores the zero-denominator
// sentinel as it is.
TEST_F(NumberFixture, ResetDefaultInMemoryKeepsASentinel)
{
    MakeEngineSpeed(*number);
    number->SetDefaultValue(0);
    EXPECT_TRUE(number->ResetDefault(false));
    EXPECT_EQ(number->Value(), -10000002);
}

// Writing with no link stores the count as SetData does: OnError -1 reports the missing link, then
// the change message follows.
TEST_F(NumberFixture, ResetDefaultWrittenWithoutLinkStoresIt)
{
    MakeEngineSpeed(*number);
    number->SetDefaultValue(2000);
    EXPECT_TRUE(number->ResetDefault(true));
    EXPECT_EQ(number->Value(), 59);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnError -1 writing", Changed()}));
}

// A default that converts to a sentinel is refused before any write. The held 78 stays and only a
// change message is sent.
TEST_F(NumberFixture, ResetDefaultNeverWritesASentinel)
{
    MakeEngineSpeed(*number);
    Hold(*number, 78);
    number->SetDefaultValue(0);
    EXPECT_FALSE(number->ResetDefault(true));
    EXPECT_EQ(number->Value(), 78);
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
}

// Held 0x45 has masked bits 0x40, which is user 1. User 3 has no table row, so SetData refuses it.
TEST_F(NumberFixture, SetDataNeverWritesASentinel)
{
    MakeEmulationType(*number);
    Hold(*number, 0x45);
    EXPECT_FALSE(number->SetData(3));
    EXPECT_EQ(number->Value(), 0x45);
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
}

// Download of a held sentinel and SetEcuData with a sentinel are both refused, and each sends a
// change message.
TEST_F(NumberFixture, HeldSentinelIsNotDownloaded)
{
    Hold(*number, -10000001);
    EXPECT_FALSE(number->Download());
    EXPECT_FALSE(number->SetEcuData(-10000002));
    EXPECT_EQ(number->Value(), -10000001);
    EXPECT_EQ(journal, (std::vector<std::string>{Changed(), Changed()}));
}

// Only the masked bits come from the new value: (0xA3 & 0xE0) | (0x1F & ~0xE0) = 0xA0 | 0x1F =
// 0xBF. With a full mask the new value replaces the whole byte.
TEST_F(NumberFixture, EcuDataWithPartialMaskMergesIntoTheHeldValue)
{
    number->SetDataMask(0xE0);
    Hold(*number, 0x1F);
    EXPECT_TRUE(number->SetEcuData(0xA3));
    EXPECT_EQ(number->Value(), 0xBF);
    number->SetDataMask(0xFF);
    EXPECT_TRUE(number->SetEcuData(0xA3));
    EXPECT_EQ(number->Value(), 0xA3);
}

// With no link, neither number sees the other's bits. The gearbox turns user 1 into count 8 under
// coefficient 8 and merges it into its own held 0x60, giving 0x68, while ignition keeps 0x63.
TEST(SharedByte, WithoutLinkEachNumberMergesIntoItsOwnHeldValue)
{
    TComponent owner(nullptr);
    auto* ignition = MakeOwned<TQorNumber>(&owner);
    auto* gearbox = MakeOwned<TQorNumber>(&owner);
    ignition->SetDataMask(0x07);
    gearbox->SetDataMask(0x08);
    gearbox->SetTransformationType(ttFormula);
    gearbox->SetCoeffD(8);
    Hold(*ignition, 0x63);
    Hold(*gearbox, 0x60);
    EXPECT_TRUE(gearbox->SetData(1));
    EXPECT_EQ(gearbox->Value(), 0x68);
    EXPECT_EQ(ignition->Value(), 0x63);
}

// Configuration-file entries.
class NumberFile : public NumberFixture {
protected:
    // The formula (4·count − 4)/1000 maps count 101 to 0.4, count 1 to 0 and count 251 to 1.0, the
    // maximum. The separator override fixes written text to a dot.
    NumberFile()
    {
        SetDecimalSeparatorOverride('.');
        number->SetFileSection("CONFIGURAZIONE");
        number->SetFileKeyName("TEMPO DI SOVRAPPOSIZIONE");
        number->SetTransformationType(ttFormula);
        number->SetCoeffA(4);
        number->SetCoeffB(-4);
        number->SetCoeffD(1000);
        number->SetPrecision(0.01);
        number->SetMaxValue(1.0);
    }
    // Clears the override so that later tests use the locale's separator again.
    ~NumberFile() override { SetDecimalSeparatorOverride('\0'); }

    TFakeIniFile ini;
};

TEST_F(NumberFile, WritesTheUserValueOfTheHeldValue)
{
    Hold(*number, 101);
    EXPECT_TRUE(number->WriteToFile(&ini));
    EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", ""), "0.4");
}

// With StoreUserValue off, the whole held byte 0xA3 is written as 163, including the bits outside
// mask 0xE0.
TEST_F(NumberFile, WritesTheWholeRawByte)
{
    number->SetDataMask(0xE0);
    number->SetStoreUserValue(false);
    Hold(*number, 0xA3);
    EXPECT_TRUE(number->WriteToFile(&ini));
    EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", ""), "163");
}

struct TKeyCase {
    TNumberType type;
    int row;
    int col;
    const char* key;
};

void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << c.key;
}

class NumberFileKey : public testing::TestWithParam<TKeyCase> {};

// The key gets the row appended for a vector element and row_col for a matrix cell, and exactly
// one key is written.
TEST_P(NumberFileKey, FollowsTheType)
{
    TFakeIniFile ini;
    TQorNumber n(nullptr);
    n.SetFileSection("S");
    n.SetFileKeyName("K");
    n.SetType(GetParam().type);
    n.SetRowIndex(GetParam().row);
    n.SetColIndex(GetParam().col);
    ASSERT_TRUE(n.WriteToFile(&ini));
    EXPECT_TRUE(ini.ValueExists("S", GetParam().key));
    EXPECT_EQ(ini.KeyCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, NumberFileKey,
                         testing::Values(TKeyCase{ntSingle, 0, 0, "K"}, TKeyCase{ntVectorElement, 4, 0, "K4"},
                                         TKeyCase{ntMatrixElement, 2, 3, "K2_3"}));

struct TNamesCase {
    const char* section;
    const char* key;
    bool result;
};

void PrintTo(const TNamesCase& c, std::ostream* os)
{
    *os << "section '" << c.section << "' key '" << c.key << "'";
}

class NumberFileNames : public testing::TestWithParam<TNamesCase> {};

// Both names empty means the number has no file entry, so read and write succeed without touching
// the file. Only one empty name is refused. In every case the three keys and the held 9 stay
// unchanged.
TEST_P(NumberFileNames, BothEmptyIsNotPartOfFilesOneEmptyIsRefused)
{
    TFakeIniFile ini;
    ini.WriteString("S", "K", "1");
    ini.WriteString("S", "", "1");
    ini.WriteString("", "K", "1");
    TQorNumber n(nullptr);
    n.SetFileSection(GetParam().section);
    n.SetFileKeyName(GetParam().key);
    Hold(n, 9);
    EXPECT_EQ(n.WriteToFile(&ini), GetParam().result);
    EXPECT_EQ(ini.KeyCount(), 3);
    EXPECT_EQ(n.ReadFromFile(&ini), GetParam().result);
    EXPECT_EQ(n.Value(), 9);
}

INSTANTIATE_TEST_SUITE_P(Names, NumberFileNames,
                         testing::Values(TNamesCase{"", "", true}, TNamesCase{"S", "", false},
                                         TNamesCase{"", "K", false}));

struct TEntryCase {
    const char* name;
    const char* text;
    bool accepted;
    int raw;
};

void PrintTo(const TEntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberFileEntry : public NumberFile, public testing::WithParamInterface<TEntryCase> {};

// Rejected text leaves the held 200. A comma is accepted as the separator despite the dot
// override. 1.5 is clamped to the 1.0 maximum, which is count 251.
TEST_P(NumberFileEntry, IsTakenOnlyWhenItIsANumber)
{
    Hold(*number, 200);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", GetParam().text);
    EXPECT_EQ(number->ReadFromFile(&ini), GetParam().accepted);
    EXPECT_EQ(number->Value(), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Entries, NumberFileEntry,
                         testing::Values(TEntryCase{"NotANumber", "abc", false, 200},
                                         TEntryCase{"Empty", "", false, 200},
                                         TEntryCase{"Zero", "0", true, 1},
                                         TEntryCase{"Value", "0.4", true, 101},
                                         TEntryCase{"CommaSeparator", "0,4", true, 101},
                                         TEntryCase{"ClampedToTheLimit", "1.5", true, 251}),
                         [](const auto& p) { return std::string(p.param.name); });

// A missing key is refused without events or messages.
TEST_F(NumberFile, MissingKeyIsRefused)
{
    Hold(*number, 200);
    ini.WriteString("CONFIGURAZIONE", "OTHER", "0.4");
    EXPECT_FALSE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 200);
    EXPECT_TRUE(journal.empty());
}

// Outside the old read mode, the entry goes straight through the write path. With no link, count
// 101 is kept in memory and OnError -1 is the only entry.
TEST_F(NumberFile, UserValueIsWrittenAtOnce)
{
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "0.4");
    EXPECT_TRUE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 101);
    // Without a link the write is held in memory and reported.
    EXPECT_EQ(journal, std::vector<std::string>{"OnError -1 writing"});
}

// In old read mode the entry only sets memory and sends a change message. As a raw entry, 163 is
// taken whole.
TEST_F(NumberFile, OldReadModeOnlyUpdatesMemory)
{
    number->SetOldReadFileMode(true);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "0.4");
    EXPECT_TRUE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 101);
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});

    journal.clear();
    number->SetStoreUserValue(false);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "163");
    EXPECT_TRUE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 163);
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
}

// Raw 163 is 0xA3; under mask 0xE0 it merges into 0x1F to give 0xBF. A raw entry with a fraction
// is refused and leaves 0xBF.
TEST_F(NumberFile, RawValueMergesOnlyTheMaskedBits)
{
    number->SetDataMask(0xE0);
    number->SetStoreUserValue(false);
    Hold(*number, 0x1F);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "163");
    EXPECT_TRUE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 0xBF);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "1.5");
    EXPECT_FALSE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 0xBF);
}

TEST_F(NumberFile, RefusedValueTellsTheObservers)
{
    MakeEmulationType(*number);
    number->SetDisableLimits(true);
    Hold(*number, 0x45);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "3");
    EXPECT_FALSE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 0x45);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), Changed());
    // The control's message count equals the journal length, so every journal entry is a control
    // message and no data event fired.
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), journal.size());
}

TEST_F(NumberFile, SentinelWithNoRowIsNoValue)
{
    MakeEmulationType(*number);
    number->SetDisableLimits(true);
    Hold(*number, 0x65);
    for (const char* entry : {"-10000001", "-10000002"}) {
        journal.clear();
        ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", entry);
        EXPECT_TRUE(number->ReadFromFile(&ini)) << entry;
        // Nothing written: the held value stands, read again where a link is.
        EXPECT_EQ(number->Value(), 0x65);
        // Both sentinels are accepted, yet no write begins and the held 0x65 stays. The raw-mode
        // read below behaves the same way.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "BeforeSetData"), 0);
    }
    number->SetStoreUserValue(false);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "-10000001");
    EXPECT_TRUE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 0x65);
}

TEST_F(NumberFile, SentinelOfAZeroDenominatorComesBackAsItsCount)
{
    // An engine speed of count 0 saves as the zero-denominator sentinel and
    // loads back as count 0, as files of other programs expect.
    TQorNumber speed(nullptr);
    MakeEngineSpeed(speed);
    speed.SetFileSection("CONFIGURAZIONE");
    speed.SetFileKeyName("GIRI_SBANANATA");
    speed.SetDisableLimits(true);
    // A new number holds count 0, which has no engine speed, so its entry is written as the
    // zero-denominator sentinel.
    ASSERT_TRUE(speed.WriteToFile(&ini));
    EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "GIRI_SBANANATA", ""), "-10000002");
    Hold(speed, 39);
    EXPECT_TRUE(speed.ReadFromFile(&ini));
    // Reading that sentinel back gives count 0, which replaces the held 39.
    EXPECT_EQ(speed.Value(), 0);
}

TEST_F(NumberFile, ReadOnlyNumberRefusesTheEntry)
{
    number->SetReadOnly(true);
    Hold(*number, 7);
    ini.WriteString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", "0.4");
    EXPECT_FALSE(number->ReadFromFile(&ini));
    EXPECT_EQ(number->Value(), 7);
    EXPECT_FALSE(journal.empty());
    // The refusal produces only control messages, no data events.
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), journal.size());
}

TEST_F(NumberFile, WrittenValueReadsBackIntoAnotherNumber)
{
    Hold(*number, 201);
    ASSERT_TRUE(number->WriteToFile(&ini));
    TQorNumber copy(nullptr);
    copy.SetFileSection(number->FileSection());
    copy.SetFileKeyName(number->FileKeyName());
    copy.SetTransformationType(ttFormula);
    copy.SetCoeffA(4);
    copy.SetCoeffB(-4);
    copy.SetCoeffD(1000);
    copy.SetPrecision(0.01);
    // 201 is written as (804 − 4)/1000 = 0.8. The copy shares section, key and formula, and with
    // no maximum set it reads back count 201.
    ASSERT_TRUE(copy.ReadFromFile(&ini));
    EXPECT_EQ(copy.Value(), 201);
}

} // namespace
