// Every shape of vector and matrix against the maps of the simulated ECU:
// the whole reads and writes, the single-element and single-row forms, each
// reaching exactly the EEPROM bytes of its elements.
#include "tests/params/ArrayLinkFixture.h"

#include <functional>

namespace {

// One shape under test: how to build it and where each element lives, with width and isSigned
// describing the samples that are poked and expected.
struct TShapeCase {
    const char* name;
    std::function<TQorArrayData*(TComponent* owner)> make;
    // The EEPROM address of each element, row after row.
    std::vector<int> addresses;
    // Bytes per element; 2 means each element is a little-endian word at its address and the next
    // one.
    int width = 1;
    bool isSigned = false;
};

// Lets gtest print a case by its name.
void PrintTo(const TShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives count addresses starting at first, step apart. Run(35, 4, 5) gives 35, 40, 45, 50, which
// is column 3 of the 4 x 5 map at 32.
std::vector<int> Run(int first, int count, int step)
{
    std::vector<int> addresses;
    for (int k = 0; k < count; ++k)
        addresses.push_back(first + k * step);
    return addresses;
}

// Row and column index are both set to index. vtMatrixRow with 2 reaches row 2 of the map at 32 +
// 2 * 5 = 42, and vtMatrixCol with 3 reaches column 3 from 35.
TQorVector* Vector(TComponent* owner, int code, int dimension, TVectorType type, int index)
{
    auto* v = MakeOwned<TQorVector>(owner, code, -1, -1);
    v->SetArrayDimension(dimension);
    v->SetVectorType(type);
    v->SetRowIndex(index);
    v->SetColIndex(index);
    return v;
}

TQorMatrix* Matrix(TComponent* owner, int code, int rows, int cols)
{
    auto* m = MakeOwned<TQorMatrix>(owner, code);
    m->SetColumnDimension(cols);
    m->SetRowDimension(rows);
    return m;
}

template <class T>
T* Words(T* p)
{
    // Two-byte signed elements, hence the step of 2 in the cases that use this.
    p->SetDataLength(2);
    p->SetDataSigned(true);
    return p;
}

template <class T>
T* At(T* p, int address)
{
    // Located by address instead of by the serial code given to the constructor.
    p->SetByAddress(true);
    p->SetAddress(address);
    return p;
}

// Serial codes: 0 one byte at 160; 1 and 2 the breakpoints, 1 x 5 at 16 and
// 1 x 4 at 24; 3 the 4 x 5 map at 32; 4 signed words 1 x 5 at 64.
const TShapeCase VectorCases[] = {
    {"VectorByAddress", [](TComponent* o) { return At(Vector(o, 3, 5, vtSingle, 0), 100); }, Run(100, 5, 1)},
    {"VectorOfWordsByAddress", [](TComponent* o) { return Words(At(Vector(o, 0, 3, vtSingle, 0), 120)); },
     Run(120, 3, 2), 2, true},
    {"WholeVectorItem", [](TComponent* o) { return Vector(o, 1, 5, vtSingle, 0); }, Run(16, 5, 1)},
    {"WholeVectorOfSignedWords", [](TComponent* o) { return Words(Vector(o, 4, 5, vtSingle, 0)); }, Run(64, 5, 2),
     2, true},
    {"VectorIsAMapRow", [](TComponent* o) { return Vector(o, 3, 5, vtMatrixRow, 2); }, Run(42, 5, 1)},
    {"VectorIsAMapColumn", [](TComponent* o) { return Vector(o, 3, 4, vtMatrixCol, 3); }, Run(35, 4, 5)},
};

// MatrixOfOneRow and MatrixOfOneColumn both reach the four breakpoints of code 2 at 24 to 27; the
// column form sees them as four one-cell rows.
const TShapeCase MatrixCases[] = {
    {"MatrixByAddress", [](TComponent* o) { return At(Matrix(o, 3, 2, 3), 100); }, Run(100, 6, 1)},
    {"MatrixOfWordsByAddress", [](TComponent* o) { return Words(At(Matrix(o, 0, 2, 2), 120)); }, Run(120, 4, 2),
     2, true},
    {"WholeMap", [](TComponent* o) { return Matrix(o, 3, 4, 5); }, Run(32, 20, 1)},
    {"MatrixOfOneCell", [](TComponent* o) { return Matrix(o, 0, 1, 1); }, Run(160, 1, 1)},
    {"MatrixOfOneRow", [](TComponent* o) { return Matrix(o, 2, 1, 4); }, Run(24, 4, 1)},
    {"MatrixOfOneRowOfSignedWords", [](TComponent* o) { return Words(Matrix(o, 4, 1, 5)); }, Run(64, 5, 2), 2,
     true},
    {"MatrixOfOneColumn", [](TComponent* o) { return Matrix(o, 2, 4, 1); }, Run(24, 4, 1)},
};

class ArrayTransfer : public ArrayLink, public testing::WithParamInterface<TShapeCase> {
protected:
    // Every case connects first and then builds its parameter on that connection. If the element
    // count differs from the address count, the test stops before the indexes below can run past
    // the addresses.
    void SetUp() override
    {
        ASSERT_TRUE(Connect());
        p = GetParam().make(&owner);
        p->SetConnection(connection);
        ASSERT_EQ(p->Values().size(), GetParam().addresses.size());
    }

    int Count() const { return static_cast<int>(GetParam().addresses.size()); }
    int Address(int e) const { return GetParam().addresses[static_cast<std::size_t>(e)]; }

    // Distinct values that fit the element, one set for the ECU, one to write.
    int EcuSample(int e) const { return GetParam().isSigned ? -1000 + 137 * e : 40 + 7 * e; }
    // With unsigned bytes, the largest index 19 gives 173 and 59, both inside 0 to 255. With
    // signed words, index 4 gives -452 and 656. For the same element, the two sets never meet at
    // an integer e.
    int NewSample(int e) const { return GetParam().isSigned ? 1500 - 211 * e : 230 - 9 * e; }

    std::vector<int> EcuSamples() const
    {
        std::vector<int> values;
        for (int e = 0; e < Count(); ++e)
            values.push_back(EcuSample(e));
        return values;
    }

    std::vector<int> NewSamples() const
    {
        std::vector<int> values;
        for (int e = 0; e < Count(); ++e)
            values.push_back(NewSample(e));
        return values;
    }

    void PokeSamples()
    {
        // Writes each sample at its element's address with the case's width and sign.
        for (int e = 0; e < Count(); ++e)
            Poke(Address(e), EcuSample(e), GetParam().width, GetParam().isSigned);
    }

    // `before` with the elements from `first` set to `values`, little-endian.
    std::vector<int> Expected(std::vector<int> before, int first, const std::vector<int>& values) const
    {
        // Each value's low byte goes to its address and, for words, the high byte goes to the next
        // address: -1000 becomes 0x18, then 0xFC.
        for (std::size_t k = 0; k < values.size(); ++k) {
            const auto raw = static_cast<unsigned>(values[k]);
            const auto a = static_cast<std::size_t>(Address(first + static_cast<int>(k)));
            before[a] = static_cast<int>(raw & 0xFF);
            if (GetParam().width == 2)
                before[a + 1] = static_cast<int>((raw >> 8) & 0xFF);
        }
        return before;
    }

    bool WriteAll(const std::vector<int>& raw)
    {
        // Raw values go out in one call. A matrix takes row pointers into the flat buffer, with
        // row r starting at r * ColCount().
        if (auto* v = dynamic_cast<TQorVector*>(p))
            return v->SetDataInEcu(raw.data());
        auto* m = dynamic_cast<TQorMatrix*>(p);
        std::vector<const int*> rows;
        for (int row = 0; row < m->RowCount(); ++row)
            rows.push_back(raw.data() + row * m->ColCount());
        return m->SetDataInEcu(rows.data());
    }

    bool SetOne(int e, double user)
    {
        if (auto* v = dynamic_cast<TQorVector*>(p))
            return v->SetData(user, static_cast<unsigned>(e));
        auto* m = dynamic_cast<TQorMatrix*>(p);
        // Flat index e maps to row e / cols and column e % cols, so e = 7 of a 4 x 5 map is cell
        // (1, 2).
        return m->SetData(user, e / m->ColCount(), e % m->ColCount());
    }

    bool GetOne(int e, double& user)
    {
        if (auto* v = dynamic_cast<TQorVector*>(p))
            return v->GetData(&user, static_cast<unsigned>(e));
        auto* m = dynamic_cast<TQorMatrix*>(p);
        return m->GetData(&user, e / m->ColCount(), e % m->ColCount());
    }

    TQorArrayData* p = nullptr;
};

TEST_P(ArrayTransfer, ReadsEveryElementFromItsPlace)
{
    // The values are poked straight into the EEPROM, so Load can only match them by reading each
    // element from its own address.
    PokeSamples();
    ASSERT_TRUE(p->Load());
    EXPECT_EQ(p->Values(), EcuSamples());
    EXPECT_TRUE(p->DataValid());
}

TEST_P(ArrayTransfer, WritesEveryElementToItsPlaceAndNothingElse)
{
    const std::vector<int> before = Eeprom();
    const std::vector<int> written = NewSamples();
    ASSERT_TRUE(WriteAll(written));
    // Expected changes only the written elements' bytes, so any stray byte elsewhere fails the
    // comparison.
    EXPECT_EQ(Eeprom(), Expected(before, 0, written));
    EXPECT_EQ(p->Values(), written);
    EXPECT_TRUE(p->DataValid());
}

TEST_P(ArrayTransfer, SingleElementReadGivesThatElement)
{
    PokeSamples();
    for (int e = 0; e < Count(); ++e) {
        // The samples are poked but never loaded, so with the data invalidated each expected value
        // can only come from the ECU.
        p->InvalidateData();
        double user = 0;
        EXPECT_TRUE(GetOne(e, user)) << e;
        EXPECT_EQ(user, EcuSample(e)) << e;
    }
}

TEST_P(ArrayTransfer, SingleElementWriteReachesOnlyThatElement)
{
    for (int e = 0; e < Count(); ++e) {
        // A fresh dump per element lets each comparison isolate that one write.
        const std::vector<int> before = Eeprom();
        ASSERT_TRUE(SetOne(e, NewSample(e))) << e;
        EXPECT_EQ(Eeprom(), Expected(before, e, {NewSample(e)})) << e;
        EXPECT_EQ(p->Values()[static_cast<std::size_t>(e)], NewSample(e));
    }
}

TEST_P(ArrayTransfer, FaultOfTheItemFailsTheReadAndKeepsTheValues)
{
    const std::vector<int> written = NewSamples();
    ASSERT_TRUE(WriteAll(written));
    // Every element's first byte fails to read, by address or by serial code.
    std::string faults;
    // Both every element's address and the serial code are faulted, so the read fails however this
    // shape is located. Connect restarts the simulator with these faults.
    for (int e = 0; e < Count(); ++e)
        faults += "read@" + std::to_string(Address(e)) + ",";
    faults += "read#" + std::to_string(p->SerialCode());
    ASSERT_TRUE(Connect(faults.c_str()));
    Watch(p);

    // Load fails with a single error and leaves the data invalid.
    EXPECT_FALSE(p->Load());
    EXPECT_FALSE(p->DataValid());
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnError 4 reading"}));
    double user = 0;
    // The single-element read fails too, but still hands out the value last written, and memory
    // keeps all of written.
    EXPECT_FALSE(GetOne(Count() - 1, user));
    EXPECT_EQ(user, written.back());
    EXPECT_EQ(p->Values(), written);
}

// A separate suite, instantiated with matrix cases only, because it needs TQorMatrix's row forms.
class MatrixRowTransfer : public ArrayTransfer {};

TEST_P(MatrixRowTransfer, SingleRowFormsReachOnlyThatRow)
{
    auto* m = dynamic_cast<TQorMatrix*>(p);
    ASSERT_NE(m, nullptr);
    PokeSamples();
    const int cols = m->ColCount();
    // For each row: read the row, compare it with the poked samples, then write new values and
    // check that only that row's bytes changed.
    for (int row = 0; row < m->RowCount(); ++row) {
        p->InvalidateData();
        std::vector<double> read(static_cast<std::size_t>(cols));
        ASSERT_TRUE(m->GetData(read.data(), row));
        std::vector<int> rowValues, written;
        std::vector<double> user;
        for (int col = 0; col < cols; ++col) {
            EXPECT_EQ(read[static_cast<std::size_t>(col)], EcuSample(row * cols + col));
            written.push_back(NewSample(row * cols + col));
            user.push_back(written.back());
        }
        const std::vector<int> before = Eeprom();
        ASSERT_TRUE(m->SetData(user.data(), row));
        EXPECT_EQ(Eeprom(), Expected(before, row * cols, written)) << row;
    }
}

std::string CaseName(const testing::TestParamInfo<TShapeCase>& info)
{
    // Names each instantiated test after its case, so the names must be valid test names and
    // unique within a suite.
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Vectors, ArrayTransfer, testing::ValuesIn(VectorCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Matrices, ArrayTransfer, testing::ValuesIn(MatrixCases), CaseName);
// Matrices appears twice, but on different suites, so the names do not clash.
INSTANTIATE_TEST_SUITE_P(Matrices, MatrixRowTransfer, testing::ValuesIn(MatrixCases), CaseName);

} // namespace
