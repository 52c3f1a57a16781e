// The matrix without a link: its shape, the messages and data code that
// follow a change of it, defaults, file keys through the in-memory INI
// store, and the single-cell and single-row writes with no ECU to reach.
#include "link/TQorConnection.h"
#include "params/TQorMatrix.h"
#include "platform/Locale.h"
#include "storage/TMemIniData.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A matrix whose control records the shape messages as "cols x rows".
class MatrixFixture : public testing::Test {
protected:
    // The control is registered for the matrix's notifications and records the messages it gets.
    // OnError and OnSetData write to journal, so a test can compare the exact sequence of events.
    MatrixFixture()
    {
        matrix = MakeOwned<TQorMatrix>(&owner, 3);
        control = new TTestControl(&owner, "Grid");
        matrix->AddNotificationList(control);
        matrix->OnError = [this](TComponent*, int code, bool writing) {
            journal.push_back("OnError " + std::to_string(code) + (writing ? " writing" : " reading"));
        };
        matrix->OnSetData = [this](TComponent*) { journal.push_back("OnSetData"); };
    }

    // Each WM_CHANGEDATADIM message becomes "wParam x lParam", which is the announced column count
    // by row count, in the order the messages arrived.
    std::vector<std::string> Shapes() const
    {
        std::vector<std::string> shapes;
        for (const TRecordedMessage& m : control->Of(WM_CHANGEDATADIM))
            shapes.push_back(std::to_string(m.wParam) + " x " + std::to_string(m.lParam));
        return shapes;
    }

    std::string Shape() const { return std::to_string(matrix->ColCount()) + " x " + std::to_string(matrix->RowCount()); }

    // Columns are set before rows. Element e gets the default first+e at row e/cols and column
    // e%cols. For example, rows 2, cols 3, first 1 gives defaults 1 to 6, with 6 at (1,2).
    // ResetDefault(false) copies the defaults into the values. The message list is then cleared,
    // so tests see only the messages caused by their own steps.
    void Hold(int rows, int cols, double first)
    {
        matrix->SetColumnDimension(cols);
        matrix->SetRowDimension(rows);
        for (int e = 0; e < rows * cols; ++e)
            matrix->SetDefValue(e / cols, e % cols, first + e);
        ASSERT_TRUE(matrix->ResetDefault(false));
        control->messages.clear();
    }

    // owner is declared first and owns the matrix and the control, so the raw pointers below are
    // never deleted by the fixture.
    TComponent owner{nullptr};
    TQorMatrix* matrix;
    TTestControl* control;
    std::vector<std::string> journal;
};

TEST_F(MatrixFixture, DimensionChangesAreAnnouncedAndOnlyColumnsReachTheDataCode)
{
    // The data code starts at 0x103 and a row change leaves it alone. The column count goes into
    // the bits from 12 up, and 300 arrives there as 44, which is 300 modulo 256.
    EXPECT_EQ(matrix->DataCode(), 0x103u);
    matrix->SetRowDimension(4);
    EXPECT_EQ(matrix->DataCode(), 0x103u);
    matrix->SetColumnDimension(300);
    EXPECT_EQ(matrix->DataCode(), 0x103u | (44u << 12));
    matrix->SetColumnDimension(44);
    matrix->SetRowDimension(0);
    matrix->SetColumnDimension(-2);
    matrix->SetRowDimension(256);
    matrix->SetColumnDimension(5);
    // Setting rows to 0, columns to -2 or rows to 256 sends no message, so only three shapes are
    // announced. The first shape shows the starting column count of 1. The last shape, 5 by 4,
    // leaves 20 zeroed values.
    EXPECT_EQ(Shapes(), (std::vector<std::string>{"1 x 4", "44 x 4", "5 x 4"}));
    EXPECT_EQ(matrix->Values(), std::vector<int>(20, 0));
    EXPECT_EQ(matrix->GetMatrixType(), mtMatrix);
}

TEST_F(MatrixFixture, FreedStorageRefusesEveryFormUntilAllocatedAgain)
{
    // After DeallocateMemory every whole, row and cell form of get and set fails. The output cell
    // stays at -1, defaults read as 0 and Values is empty.
    Hold(4, 5, 1);
    matrix->DeallocateMemory();
    double rows[4][5] = {};
    double* out[] = {rows[0], rows[1], rows[2], rows[3]};
    const double* in[] = {rows[0], rows[1], rows[2], rows[3]};
    double cell = -1;
    EXPECT_FALSE(matrix->GetData(out));
    EXPECT_FALSE(matrix->GetData(rows[3], 3));
    EXPECT_FALSE(matrix->GetData(&cell, 3, 4));
    EXPECT_EQ(cell, -1);
    EXPECT_FALSE(matrix->SetData(in));
    EXPECT_FALSE(matrix->SetData(rows[3], 3));
    EXPECT_FALSE(matrix->SetData(7.0, 3, 4));
    EXPECT_EQ(matrix->GetDefValue(3, 4), 0.0);
    EXPECT_TRUE(matrix->Values().empty());

    // Allocation restores the 4 by 5 storage. Cell (3,4) is held at row-major index 3*5+4 = 19.
    matrix->AllocateMemory();
    EXPECT_TRUE(matrix->SetData(7.0, 3, 4)) << "no link: the cell is only stored";
    EXPECT_EQ(matrix->Values()[19], 7);
}

TEST_F(MatrixFixture, ADimensionChangeClearsValuesAndDefaults)
{
    Hold(2, 3, 1);
    // Changing the rows from 2 to 3 zeroes all nine values and every default, not just the new
    // row.
    matrix->SetRowDimension(3);
    EXPECT_EQ(matrix->Values(), std::vector<int>(9, 0));
    EXPECT_EQ(matrix->GetDefValue(0, 1), 0.0);
}

// cols and rows give the starting shape. shape is the expected "cols x rows" after the type
// change, and codeColumns is the expected column byte of the data code.
struct TTypeCase {
    const char* name;
    int cols;
    int rows;
    TMatrixType type;
    const char* shape;
    std::uint32_t codeColumns;
};

void PrintTo(const TTypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatrixTypeSetter : public MatrixFixture, public testing::WithParamInterface<TTypeCase> {};

TEST_P(MatrixTypeSetter, GivesTheShapeItsKindAndAnnouncesIt)
{
    const TTypeCase& c = GetParam();
    // Each type change must send exactly one shape message and clear both values and defaults.
    Hold(c.rows, c.cols, 1);
    matrix->SetMatrixType(c.type);
    EXPECT_EQ(Shape(), c.shape);
    EXPECT_EQ(matrix->GetMatrixType(), c.type);
    EXPECT_EQ(Shapes(), std::vector<std::string>{c.shape});
    EXPECT_EQ(matrix->Values(), std::vector<int>(matrix->Values().size(), 0));
    EXPECT_EQ(matrix->GetDefValue(0, 0), 0.0);
    // The link is told as many columns as the storage has.
    EXPECT_EQ((matrix->DataCode() >> 12) & 0xFFu, c.codeColumns);
}

// Cases: a 1 by 1 cell made a matrix grows to 5 by 4, a 3-column row keeps its columns and gains 4
// rows, and a 5 by 4 matrix made a vector keeps 5 columns in one row. A 1 by 7 column keeps its
// shape with a column byte of 0, and a matrix made a single cell shrinks to 1 by 1.
INSTANTIATE_TEST_SUITE_P(Types, MatrixTypeSetter,
                         testing::Values(TTypeCase{"NewToMatrix", 1, 1, mtMatrix, "5 x 4", 5},
                                         TTypeCase{"RowToMatrix", 3, 1, mtMatrix, "3 x 4", 3},
                                         TTypeCase{"MatrixToVector", 5, 4, mtVector, "5 x 1", 5},
                                         TTypeCase{"ColumnStaysAVector", 1, 7, mtVector, "1 x 7", 0},
                                         TTypeCase{"CellToVector", 1, 1, mtVector, "5 x 1", 5},
                                         TTypeCase{"MatrixToCell", 5, 4, mtSingle, "1 x 1", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// With 5 columns and 4 rows, row 4 and column 5 are one past the end, so those defaults are
// dropped. Only the last valid cell, (3,4), keeps its 7.
TEST_F(MatrixFixture, DefaultsOutOfTheShapeAreIgnoredAndReadAsZero)
{
    matrix->SetColumnDimension(5);
    matrix->SetRowDimension(4);
    matrix->SetDefValue(4, 0, 7);
    matrix->SetDefValue(0, 5, 7);
    matrix->SetDefValue(3, 4, 7);
    EXPECT_EQ(matrix->GetDefValue(4, 0), 0.0);
    EXPECT_EQ(matrix->GetDefValue(0, 5), 0.0);
    EXPECT_EQ(matrix->GetDefValue(-1, 0), 0.0);
    EXPECT_EQ(matrix->GetDefValue(3, 4), 7.0);
}

TEST_F(MatrixFixture, ResetDefaultWrittenWithoutALinkIsHeldAndReported)
{
    // The defaults are 0 to 3 with cell (1,1) changed to 9. Writing them with no link still
    // returns true and keeps the values. It also reports error -1 while writing and sends one
    // WM_DATACHANGED.
    Hold(2, 2, 0);
    matrix->SetDefValue(1, 1, 9);
    journal.clear();
    EXPECT_TRUE(matrix->ResetDefault(true));
    EXPECT_EQ(matrix->Values(), (std::vector<int>{0, 1, 2, 9}));
    EXPECT_EQ(journal, std::vector<std::string>{"OnError -1 writing"});
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), 1u);
}

TEST_F(MatrixFixture, CellAndRowWithoutAConnectionAreStoredSilently)
{
    // From the held values 1 to 6, the cell write replaces the last value with 20 and the row
    // write replaces row 0 with 7, 8, 9. With no connection there are no events and no messages.
    Hold(2, 3, 1);
    EXPECT_TRUE(matrix->SetData(20, 1, 2));
    const double row[] = {7, 8, 9};
    EXPECT_TRUE(matrix->SetData(row, 0));
    EXPECT_EQ(matrix->Values(), (std::vector<int>{7, 8, 9, 4, 5, 20}));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(control->messages.empty());
}

TEST_F(MatrixFixture, CellAndRowKeptInMemoryWhenTheLibraryCannotLoad)
{
    Hold(2, 3, 1);
    // When the connection's library cannot be loaded, the cell and row writes are still kept in
    // memory, and no OnError is raised.
    auto* connection = MakeOwned<TQorConnection>(&owner);
    connection->SetDllName("NoSuchLinkLibrary.dll");
    matrix->SetConnection(connection);
    EXPECT_TRUE(matrix->SetData(20, 1, 2));
    const double row[] = {7, 8, 9};
    EXPECT_TRUE(matrix->SetData(row, 0));
    EXPECT_EQ(matrix->Values(), (std::vector<int>{7, 8, 9, 4, 5, 20}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(MatrixFixture, SingleFormsRefuseWhatIsOutOfRange)
{
    // In a 2 by 3 matrix, row 2 and column 3 are one past the end, and negative indexes are
    // refused too. Read-only then refuses writes that are in range. The values stay at 1 to 6 and
    // no error event fires.
    Hold(2, 3, 1);
    double cell = -1;
    double row[3] = {};
    EXPECT_FALSE(matrix->GetData(&cell, 2, 0));
    EXPECT_FALSE(matrix->GetData(&cell, 0, 3));
    EXPECT_EQ(cell, -1);
    EXPECT_FALSE(matrix->GetData(row, -1));
    EXPECT_FALSE(matrix->SetData(5, 0, -1));
    EXPECT_FALSE(matrix->SetData(row, 2));
    matrix->SetReadOnly(true);
    EXPECT_FALSE(matrix->SetData(5, 0, 0));
    EXPECT_FALSE(matrix->SetData(row, 0));
    EXPECT_EQ(matrix->Values(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(MatrixFixture, WholeFormsTakeRowsOfPointers)
{
    // The raw rows are given as an array of row pointers. A null row pointer or a null outer
    // pointer makes the whole write fail.
    Hold(2, 3, 1);
    const int raw0[] = {10, 11, 12};
    const int raw1[] = {13, 14, 15};
    const int* raw[] = {raw0, raw1};
    EXPECT_TRUE(matrix->SetDataInEcu(raw));
    EXPECT_EQ(matrix->Values(), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    const int* missing[] = {raw0, nullptr};
    EXPECT_FALSE(matrix->SetEcuData(missing));
    EXPECT_FALSE(matrix->SetDataInEcu(nullptr));

    double out0[3] = {}, out1[3] = {};
    double* out[] = {out0, out1};
    EXPECT_FALSE(matrix->GetData(out));
    EXPECT_EQ(out1[2], 15);
    EXPECT_EQ(out0[0], 10);
}

// Configuration-file entries through the in-memory INI store.
class MatrixFile : public MatrixFixture {
protected:
    MatrixFile()
    {
        // The separator is forced to '.', so values such as 0.5 are written the same way under any
        // locale. The destructor clears the override.
        SetDecimalSeparatorOverride('.');
        matrix->SetFileSection("MAPPA");
        matrix->SetFileKeyName("K");
    }
    ~MatrixFile() override { SetDecimalSeparatorOverride('\0'); }

    // block holds the INI text, so a second TMemIniData over it reads what the first one flushed.
    TTextBlock block;
};

TEST_F(MatrixFile, TwoByThreeWritesSixKeysAndReadsThemBack)
{
    // With this formula and a CoeffD of 2, the raw values 1 to 6 are written as 0.5 to 3, one key
    // per cell named K row_col. Reading them with the same settings gives 1 to 6 again.
    Hold(2, 3, 1.0);
    matrix->SetTransformationType(ttFormula);
    matrix->SetCoeffD(2);
    {
        TMemIniData ini(block);
        ASSERT_TRUE(matrix->WriteToFile(&ini));
        std::vector<std::string> lines;
        ini.ReadSectionValues("MAPPA", lines);
        EXPECT_EQ(lines, (std::vector<std::string>{"K0_0=0.5", "K0_1=1", "K0_2=1.5", "K1_0=2", "K1_1=2.5", "K1_2=3"}));
        // The flush must happen before stored is built over the same block, or the reader would
        // not see the written keys.
        ini.UpdateFile();
    }
    TMemIniData stored(block);
    TQorMatrix copy(nullptr);
    copy.SetColumnDimension(3);
    copy.SetRowDimension(2);
    copy.SetFileSection("MAPPA");
    copy.SetFileKeyName("K");
    copy.SetTransformationType(ttFormula);
    copy.SetCoeffD(2);
    EXPECT_TRUE(copy.ReadFromFile(&stored));
    EXPECT_EQ(copy.Values(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MatrixFile, MissingCellEntryLeavesThatCell)
{
    // K1_1 is not written, so cell (1,1) keeps its held 5 while every other cell reads 50.
    Hold(2, 3, 1);
    TMemIniData ini(block);
    for (const char* key : {"K0_0", "K0_1", "K0_2", "K1_0", "K1_2"})
        ini.WriteInteger("MAPPA", key, 50);
    EXPECT_TRUE(matrix->ReadFromFile(&ini));
    EXPECT_EQ(matrix->Values(), (std::vector<int>{50, 50, 50, 50, 5, 50}));
}

TEST_F(MatrixFile, RawValuesAreWrittenAsTheyAreHeld)
{
    // With StoreUserValue off the held raw values are written unchanged, and with signed 2-byte
    // data the negative defaults -300 and -299 survive as text.
    matrix->SetStoreUserValue(false);
    matrix->SetDataLength(2);
    matrix->SetDataSigned(true);
    Hold(1, 2, -300);
    TMemIniData ini(block);
    ASSERT_TRUE(matrix->WriteToFile(&ini));
    EXPECT_EQ(ini.ReadString("MAPPA", "K0", ""), "-300");
    EXPECT_EQ(ini.ReadString("MAPPA", "K1", ""), "-299");
}

struct TKeyCase {
    const char* name;
    int cols;
    int rows;
    std::vector<std::string> keys;
};

void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatrixFileKey : public testing::TestWithParam<TKeyCase> {};

// The key form follows the shape. A single cell uses the bare name, a row or a column uses one
// index, and a matrix uses row_col.
TEST_P(MatrixFileKey, FollowsTheShape)
{
    TFakeIniFile ini;
    TQorMatrix m(nullptr);
    m.SetColumnDimension(GetParam().cols);
    m.SetRowDimension(GetParam().rows);
    m.SetFileSection("S");
    m.SetFileKeyName("K");
    ASSERT_TRUE(m.WriteToFile(&ini));
    std::vector<std::string> keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatrixFileKey,
                         testing::Values(TKeyCase{"Single", 1, 1, {"K"}},
                                         TKeyCase{"Row", 3, 1, {"K0", "K1", "K2"}},
                                         TKeyCase{"Column", 1, 2, {"K0", "K1"}},
                                         TKeyCase{"Matrix", 2, 2, {"K0_0", "K0_1", "K1_0", "K1_1"}}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
