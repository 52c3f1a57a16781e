// The vector without a link: its dimension and data code, type and indices,
// defaults, file keys, and what reads and writes do with no ECU to reach.
#include "link/TQorConnection.h"
#include "params/TQorVector.h"
#include "platform/Locale.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class VectorFixture : public testing::Test {
protected:
    VectorFixture()
    {
        vector = MakeOwned<TQorVector>(&owner);
        // The dimension is set before any default. A change of dimension clears values and
        // defaults, so defaults set earlier would be lost.
        vector->SetArrayDimension(3);
        auto* control = new TTestControl(&owner, "Control", &journal);
        vector->AddNotificationList(control);
        vector->BeforeGetData = [this](TComponent*) { journal.push_back("BeforeGetData"); };
        vector->BeforeSetData = [this](TComponent*) { journal.push_back("BeforeSetData"); };
        vector->OnError = [this](TComponent*, int code, bool writing) {
            journal.push_back("OnError " + std::to_string(code) + (writing ? " writing" : " reading"));
        };
    }

    // Stores the defaults by index and copies them into the held values with ResetDefault(false).
    // It then clears the journal, so the notification from that reset is not part of what the test
    // expects. A failed ASSERT here returns only from Hold; the test body still runs.
    void Hold(std::vector<double> defaults)
    {
        for (std::size_t i = 0; i < defaults.size(); ++i)
            vector->SetDefValue(static_cast<int>(i), defaults[i]);
        ASSERT_TRUE(vector->ResetDefault(false));
        journal.clear();
    }

    // The entry the test control logs when the vector notifies it: "Control:" followed by the
    // vector's address as a WPARAM. Tests expect it after ResetDefault and after the refused
    // masked writes.
    std::string Changed() const { return "Control:" + std::to_string(reinterpret_cast<WPARAM>(vector)); }

    TComponent owner{nullptr};
    TQorVector* vector;
    // Collects, in call order, the control's entries and the three hooks' entries, so one
    // comparison pins the whole sequence.
    std::vector<std::string> journal;
};

// set is the value passed to SetArrayDimension; dimension is the one expected back.
struct TDimensionCase {
    int set;
    int dimension;
};

class VectorDimension : public testing::TestWithParam<TDimensionCase> {};

TEST_P(VectorDimension, IsEightBitsAndAtLeastOne)
{
    // The second constructor argument shows up as the low bits of DataCode. With dimension 5,
    // DataCode is 0x100 | (5 << 12) | 9 = 0x5109.
    TQorVector v(nullptr, 9, -1, -1);
    v.SetDefValue(0, 4);
    // Values below 1 give 1, and values above 255 keep their low eight bits (300 gives 44). A
    // result of 0, as with 256, also gives 1. The vector starts at dimension 1, so cases that end
    // at 1 keep the default 4 at index 0.
    v.SetArrayDimension(GetParam().set);
    EXPECT_EQ(v.ArrayDimension(), GetParam().dimension);
    EXPECT_EQ(v.Values().size(), static_cast<std::size_t>(GetParam().dimension));
    // The count field holds 0 for a single element and the dimension otherwise. Dimension 44 gives
    // 44 << 12 = 0x2C000, so DataCode is 0x2C109.
    const std::uint32_t count = GetParam().dimension == 1 ? 0 : static_cast<std::uint32_t>(GetParam().dimension);
    EXPECT_EQ(v.DataCode(), 0x100u | (count << 12) | 9u);
    // A new dimension starts from zeros, defaults included.
    EXPECT_EQ(v.GetDefValue(0), GetParam().dimension == 1 ? 4.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Values, VectorDimension,
                         testing::Values(TDimensionCase{5, 5}, TDimensionCase{300, 44}, TDimensionCase{255, 255},
                                         TDimensionCase{1, 1}, TDimensionCase{0, 1}, TDimensionCase{-3, 1},
                                         TDimensionCase{256, 1}));

TEST(VectorDimension, ChangingItClearsTheValuesAndDefaults)
{
    TQorVector v(nullptr);
    v.SetArrayDimension(4);
    v.SetDefValue(2, 6);
    ASSERT_TRUE(v.ResetDefault(false));
    // Passing through dimension 44 clears the default at index 2. Returning to 3 afterwards
    // therefore gives zeros, not the earlier 6.
    v.SetArrayDimension(300);
    EXPECT_EQ(v.DataCode() & 0xFF000u, 44u << 12);
    v.SetArrayDimension(3);
    EXPECT_EQ(v.Values(), std::vector<int>(3, 0));
    EXPECT_EQ(v.GetDefValue(2), 0.0);
    EXPECT_EQ(v.DataCode() & 0xFF000u, 3u << 12);
}

// One step applies action with value, then checks the expected type and indices.
struct TIndexStep {
    const char* action;
    int value;
    TVectorType type;
    int row;
    int col;
};

// In vtSingle, both indices stay -1 and index setters are ignored. Switching to vtMatrixRow sets
// row 0 and col -1; only non-negative rows are taken, and SetColIndex is ignored. vtMatrixCol is
// the mirror image. Each type change resets the indices, so row 5 is not kept after the round
// trip.
TEST(VectorType, IndicesMoveOnlyWithinTheType)
{
    const TIndexStep steps[] = {
        {"row", 3, vtSingle, -1, -1},          {"col", 2, vtSingle, -1, -1},
        {"type", vtMatrixRow, vtMatrixRow, 0, -1}, {"row", 3, vtMatrixRow, 3, -1},
        {"col", 2, vtMatrixRow, 3, -1},        {"row", 5, vtMatrixRow, 5, -1},
        {"row", -1, vtMatrixRow, 5, -1},       {"type", vtMatrixCol, vtMatrixCol, -1, 0},
        {"col", 4, vtMatrixCol, -1, 4},        {"row", 1, vtMatrixCol, -1, 4},
        {"type", vtMatrixRow, vtMatrixRow, 0, -1}, {"type", vtSingle, vtSingle, -1, -1},
    };
    TQorVector v(nullptr);
    for (const TIndexStep& step : steps) {
        // Copied into a std::string because comparing the const char* directly would compare
        // pointers, not text.
        const std::string action = step.action;
        if (action == "type")
            v.SetVectorType(static_cast<TVectorType>(step.value));
        else if (action == "row")
            v.SetRowIndex(step.value);
        else
            v.SetColIndex(step.value);
        // The action and value are streamed so a failure names the step it happened on.
        EXPECT_EQ(v.GetVectorType(), step.type) << action << " " << step.value;
        EXPECT_EQ(v.RowIndex(), step.row) << action << " " << step.value;
        EXPECT_EQ(v.ColIndex(), step.col) << action << " " << step.value;
    }
}

TEST(VectorType, ConstructorTakesTheIndicesGiven)
{
    // A row index with col -1 makes a row vector, and a col index makes a column vector. At
    // dimension 1 the count field is 0, so DataCode is 0x100 | 3 = 0x103.
    TQorVector row(nullptr, 3, 2, -1);
    EXPECT_EQ(row.GetVectorType(), vtMatrixRow);
    EXPECT_EQ(row.RowIndex(), 2);
    TQorVector col(nullptr, 3, -1, 4);
    EXPECT_EQ(col.GetVectorType(), vtMatrixCol);
    EXPECT_EQ(col.ColIndex(), 4);
    EXPECT_EQ(col.Kind(), sdVector);
    EXPECT_EQ(col.DataCode(), 0x103u);
}

TEST_F(VectorFixture, DefaultsOutOfRangeAreIgnoredAndReadAsZero)
{
    // Indices outside 0..2 are ignored when set and read back as 0.
    vector->SetDefValue(3, 8);
    vector->SetDefValue(-1, 8);
    vector->SetDefValue(2, 8);
    EXPECT_EQ(vector->GetDefValue(3), 0.0);
    EXPECT_EQ(vector->GetDefValue(-1), 0.0);
    EXPECT_EQ(vector->GetDefValue(2), 8.0);
}

TEST_F(VectorFixture, ResetDefaultInMemoryConvertsEveryDefaultAndNotifies)
{
    vector->SetTransformationType(ttFormula);
    vector->SetCoeffB(-4);
    vector->SetCoeffA(4);
    vector->SetCoeffD(1000);
    // Defaults are 0, 0.4 and 0.8. The expected raw values 1, 101 and 201 satisfy user = (A*raw +
    // B)/D, for example (4*101 - 4)/1000 = 0.4. Converting all elements notifies the control once.
    for (int i = 0; i < 3; ++i)
        vector->SetDefValue(i, 0.4 * i);
    EXPECT_TRUE(vector->ResetDefault(false));
    EXPECT_EQ(vector->Values(), (std::vector<int>{1, 101, 201}));
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
}

// Without a connection, GetData returns false but still fills the buffer from the held values, so
// user[2] reads the default 3 and element 1 reads 2. Neither the hooks nor OnError log anything.
TEST_F(VectorFixture, WithoutAConnectionReadsFailSilently)
{
    Hold({1, 2, 3});
    double user[3] = {};
    EXPECT_FALSE(vector->GetData(user));
    EXPECT_EQ(user[2], 3);
    double one = -1;
    EXPECT_FALSE(vector->GetData(&one, 1u));
    EXPECT_EQ(one, 2);
    EXPECT_TRUE(journal.empty());
}

// The library name cannot be loaded, so Load fails. OnError receives code -1 with writing false.
TEST_F(VectorFixture, ALibraryThatCannotLoadFailsTheReadWithMinusOne)
{
    auto* connection = MakeOwned<TQorConnection>(&owner);
    connection->SetDllName("NoSuchLinkLibrary.dll");
    vector->SetConnection(connection);
    EXPECT_FALSE(vector->Load());
    EXPECT_EQ(journal, std::vector<std::string>{"OnError -1 reading"});
}

// Each write still succeeds and updates the held values, ending with the raw 7, 8, 9 from
// SetEcuData. Each of the four writes reports OnError -1 writing, and the control gets no
// notification.
TEST_F(VectorFixture, WithoutAConnectionWritesAreHeldAndReported)
{
    const double user[] = {4, 5, 6};
    EXPECT_TRUE(vector->SetData(user));
    EXPECT_TRUE(vector->SetData(9, 0u));
    const int raw[] = {7, 8, 9};
    EXPECT_TRUE(vector->SetEcuData(raw));
    EXPECT_EQ(vector->Values(), (std::vector<int>{7, 8, 9}));
    EXPECT_TRUE(vector->Download());
    EXPECT_EQ(journal, std::vector<std::string>(4, "OnError -1 writing"));
}

TEST_F(VectorFixture, OutOfRangeElementsAndNullBuffersAreRefused)
{
    Hold({1, 2, 3});
    double one = -1;
    // Element 3 is past the end: the read returns false and writes 0 into one.
    EXPECT_FALSE(vector->GetData(&one, 3u));
    EXPECT_EQ(one, 0.0);
    EXPECT_FALSE(vector->SetData(5, 3u));
    EXPECT_FALSE(vector->GetData(nullptr));
    EXPECT_FALSE(vector->SetData(nullptr));
    EXPECT_FALSE(vector->SetEcuData(nullptr));
    EXPECT_FALSE(vector->SetDataInEcu(nullptr));
    // No refused call changes the held values or logs anything.
    EXPECT_EQ(vector->Values(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(VectorFixture, ReadOnlyRefusesEdits)
{
    Hold({1, 2, 3});
    vector->SetReadOnly(true);
    const double user[] = {4, 5, 6};
    const int raw[] = {4, 5, 6};
    EXPECT_FALSE(vector->SetData(user));
    EXPECT_FALSE(vector->SetData(4, 0u));
    EXPECT_FALSE(vector->SetEcuData(raw));
    EXPECT_EQ(vector->Values(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(VectorFixture, PartialMaskWithoutAConnectionCannotMergeAndWritesNothing)
{
    // Mask 0x0F does not cover the whole value. Without a connection both writes fail and leave
    // the values as they were. Each attempt still notifies the control once and raises no OnError.
    vector->SetDataMask(0x0F);
    Hold({1, 2, 3});
    const double user[] = {4, 5, 6};
    EXPECT_FALSE(vector->SetData(user));
    EXPECT_FALSE(vector->SetData(4, 0u));
    EXPECT_EQ(vector->Values(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(journal, std::vector<std::string>(2, Changed()));
}

TEST_F(VectorFixture, UpdateDataTakesNothing)
{
    Hold({1, 2, 3});
    unsigned char packet[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // The packet is ignored: values and journal stay as they were.
    vector->UpdateData(packet);
    EXPECT_EQ(vector->Values(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(journal.empty());
}

struct TKeyCase {
    const char* name;
    TVectorType type;
    int index;
    std::vector<std::string> keys;
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class VectorFileKey : public testing::TestWithParam<TKeyCase> {};

// Single vectors use K<i>, row vectors K<row>_<i>, and column vectors K<i>_<col>, one key per
// element. Both indices are set because only the one that fits the type is kept, so one index
// value serves every case.
TEST_P(VectorFileKey, FollowsTheType)
{
    TFakeIniFile ini;
    TQorVector v(nullptr);
    v.SetArrayDimension(3);
    v.SetFileSection("S");
    v.SetFileKeyName("K");
    v.SetVectorType(GetParam().type);
    v.SetRowIndex(GetParam().index);
    v.SetColIndex(GetParam().index);
    ASSERT_TRUE(v.WriteToFile(&ini));
    std::vector<std::string> keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Types, VectorFileKey,
                         testing::Values(TKeyCase{"Single", vtSingle, 0, {"K0", "K1", "K2"}},
                                         TKeyCase{"MatrixRow", vtMatrixRow, 4, {"K4_0", "K4_1", "K4_2"}},
                                         TKeyCase{"MatrixCol", vtMatrixCol, 2, {"K0_2", "K1_2", "K2_2"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The '.' override fixes how numbers are spelled and parsed in these files, whatever the locale.
// The destructor puts '\0' back, so the override does not reach later tests.
class VectorFile : public VectorFixture {
protected:
    VectorFile()
    {
        SetDecimalSeparatorOverride('.');
        vector->SetFileSection("ASSE");
        vector->SetFileKeyName("GIRI");
    }
    ~VectorFile() override { SetDecimalSeparatorOverride('\0'); }

    TFakeIniFile ini;
};

TEST_F(VectorFile, UserValuesOrWholeRawValuesAreWritten)
{
    vector->SetDataMask(0xF0);
    vector->SetTransformationType(ttFormula);
    // D 16 with the default A and B turns user 3 into raw 48. Stored user values write "3". With
    // SetStoreUserValue(false), the whole raw 48 is written, even under mask 0xF0.
    vector->SetCoeffD(16);
    for (int i = 0; i < 3; ++i)
        vector->SetDefValue(i, i + 1);
    ASSERT_TRUE(vector->ResetDefault(false));
    ASSERT_TRUE(vector->WriteToFile(&ini));
    EXPECT_EQ(ini.ReadString("ASSE", "GIRI2", ""), "3");

    vector->SetStoreUserValue(false);
    ASSERT_TRUE(vector->WriteToFile(&ini));
    EXPECT_EQ(ini.ReadString("ASSE", "GIRI2", ""), "48");
}

TEST_F(VectorFile, NamesDecideWhetherTheVectorIsPartOfFiles)
{
    // With both names empty, the vector takes no part in files: write and read succeed and store
    // nothing. A section without a key makes both fail, and a null file fails once both names are
    // set.
    vector->SetFileKeyName("");
    vector->SetFileSection("");
    EXPECT_TRUE(vector->WriteToFile(&ini));
    EXPECT_TRUE(vector->ReadFromFile(&ini));
    EXPECT_EQ(ini.KeyCount(), 0);
    vector->SetFileSection("ASSE");
    EXPECT_FALSE(vector->WriteToFile(&ini));
    EXPECT_FALSE(vector->ReadFromFile(&ini));
    vector->SetFileKeyName("GIRI");
    EXPECT_FALSE(vector->WriteToFile(nullptr));
}

TEST_F(VectorFile, EntriesAreTakenOnlyWhenTheyAreNumbers)
{
    Hold({1, 2, 3});
    vector->SetOldReadFileMode(true);
    // "abc" leaves element 0 at 1, the missing GIRI1 leaves element 1 at 2, and "7,5" gives 7
    // under the '.' separator. The control is notified once for the whole read.
    ini.WriteString("ASSE", "GIRI0", "abc");
    ini.WriteString("ASSE", "GIRI2", "7,5");
    EXPECT_TRUE(vector->ReadFromFile(&ini));
    EXPECT_EQ(vector->Values(), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(journal, std::vector<std::string>{Changed()});
}

TEST_F(VectorFile, WrittenValuesReadBackIntoAnotherVector)
{
    Hold({10, 20, 30});
    // User values are stored by default, and without a transformation they equal the raw values.
    // The copy therefore reads back 10, 20, 30.
    ASSERT_TRUE(vector->WriteToFile(&ini));
    TQorVector copy(nullptr);
    copy.SetArrayDimension(3);
    copy.SetFileSection("ASSE");
    copy.SetFileKeyName("GIRI");
    EXPECT_TRUE(copy.ReadFromFile(&ini));
    EXPECT_EQ(copy.Values(), (std::vector<int>{10, 20, 30}));
}

} // namespace
