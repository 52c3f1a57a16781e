// The serial-code items answer every call a vector or matrix parameter makes,
// for each of its shapes, at the EEPROM cells the item occupies.
#include "tests/ecu/SimLinkFixture.h"

#include <functional>
#include <numeric>

namespace {

// Shorthand for the array flag, which Code uses as its default flags.
constexpr int Array = ECU_CODE_ARRAY;

// A data code as a parameter builds it: serial code, flags, column count.
constexpr int Code(int serial, int count, int flags = Array)
{
    // The serial code sits in the low bits, the flags are ORed in and the count is shifted by
    // ECU_CODE_COUNT_SHIFT. Code(3, 5) is serial 3 with the array flag and 5 columns. Code(2, 0,
    // 0) is serial 2 with no flags and count 0, a plain number code.
    return serial | flags | (count << ECU_CODE_COUNT_SHIFT);
}

// The items: 1 speed axis (1 x 5 at 16), 2 load axis (1 x 4 at 24),
// 3 actuator map (4 x 5 at 32), 0 reprogramming byte (at 160).
constexpr int MapCell(int row, int col)
{
    // Cells run row by row, 5 columns, from cell 32. MapCell(2, 1) is 32 + 10 + 1 = 43, and the
    // last cell, MapCell(3, 4), is 51.
    return 32 + row * 5 + col;
}

std::vector<int> Range(int first, int count)
{
    // Gives count consecutive ints starting at first, so Range(16, 5) is 16 to 20.
    std::vector<int> v(static_cast<std::size_t>(count));
    std::iota(v.begin(), v.end(), first);
    return v;
}

using TReadAll = std::function<bool(TEcuLink*, int*)>;
using TWriteAll = std::function<bool(TEcuLink*, const int*)>;

// read fills one int per address and write takes one per address, in the same order. Each returns
// false if any of its calls failed.
struct TShapeCase {
    const char* name;
    std::vector<int> addresses; // of the elements, in the parameter's order
    TReadAll read;
    TWriteAll write;

    // gtest prints a failing case by its name instead of dumping its bytes.
    friend void PrintTo(const TShapeCase& c, std::ostream* os) { *os << c.name; }
};

class TSimShapeTest : public TSimLinkTest, public ::testing::WithParamInterface<TShapeCase> {};

// Reads are compared with Peek of the simulator's cells. A write of changed values is then checked
// in the cells and by reading again.
TEST_P(TSimShapeTest, ReadAndWriteReachTheItemsCells)
{
    const TShapeCase& c = GetParam();
    ASSERT_TRUE(session_.Connect());
    TEcuLink* link = session_.Link();
    const std::size_t n = c.addresses.size();

    std::vector<int> factory;
    for (int a : c.addresses)
        factory.push_back(session_.Peek(a));
    // The slots start at -1, so one the read leaves untouched cannot pass as a cell value.
    std::vector<int> values(n, -1);
    ASSERT_TRUE(c.read(link, values.data())) << session_.Error();
    EXPECT_EQ(values, factory);

    std::vector<int> next(n);
    for (std::size_t i = 0; i < n; ++i)
        next[i] = (factory[i] + 7 + static_cast<int>(i)) & 0xFF;
    ASSERT_TRUE(c.write(link, next.data())) << session_.Error();
    std::vector<int> stored;
    for (int a : c.addresses)
        stored.push_back(session_.Peek(a));
    EXPECT_EQ(stored, next);
    // The slots go back to -1, so the second read has to fill every one again.
    std::fill(values.begin(), values.end(), -1);
    ASSERT_TRUE(c.read(link, values.data()));
    EXPECT_EQ(values, next);
}

std::vector<int> MapAddresses()
{
    // All 20 cells of the 4 x 5 map, 32 to 51, row by row.
    return Range(32, 20);
}

std::vector<int> ColumnAddresses(int col)
{
    // One column down the 4 rows: ColumnAddresses(3) is 35, 40, 45, 50.
    return {MapCell(0, col), MapCell(1, col), MapCell(2, col), MapCell(3, col)};
}

// The loops write ok = call && ok, so every call runs even after one fails. VectorMatrixRow reads
// row 2 with the array flag cleared but writes it with the flag set. VectorMatrixCol passes count
// 4, the column's length, instead of the map's 5 columns. MatrixOneByOne and MatrixOneColumn use
// count 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TSimShapeTest,
    ::testing::Values(
        TShapeCase{"VectorByAddress", Range(32, 5),
                   [](TEcuLink* l, int* v) {
                       bool ok = true;
                       for (int i = 0; i < 5; ++i)
                           ok = EcuLink::ReadAtAddress(l, Code(3, 5), 32 + i, &v[i]) && ok;
                       return ok;
                   },
                   [](TEcuLink* l, const int* v) {
                       bool ok = true;
                       for (int i = 0; i < 5; ++i)
                           ok = EcuLink::WriteAtAddress(l, Code(3, 5), 32 + i, v[i]) && ok;
                       return ok;
                   }},
        TShapeCase{"VectorSingle", Range(16, 5),
                   [](TEcuLink* l, int* v) { return EcuLink::ReadValue(l, Code(1, 5), v); },
                   [](TEcuLink* l, const int* v) { return EcuLink::WriteArray(l, Code(1, 5), v); }},
        TShapeCase{"VectorMatrixRow", Range(MapCell(2, 0), 5),
                   [](TEcuLink* l, int* v) { return EcuLink::ReadItem(l, Code(3, 5) & ~Array, v, 2); },
                   [](TEcuLink* l, const int* v) { return EcuLink::WriteRow(l, Code(3, 5), v, 2); }},
        TShapeCase{"VectorMatrixCol", ColumnAddresses(3),
                   [](TEcuLink* l, int* v) {
                       bool ok = true;
                       for (int i = 0; i < 4; ++i)
                           ok = EcuLink::ReadCell(l, Code(3, 4), &v[i], i, 3) && ok;
                       return ok;
                   },
                   [](TEcuLink* l, const int* v) {
                       bool ok = true;
                       for (int i = 0; i < 4; ++i)
                           ok = EcuLink::WriteCell(l, Code(3, 4), i, 3, v[i]) && ok;
                       return ok;
                   }},
        TShapeCase{"MatrixByAddress", MapAddresses(),
                   [](TEcuLink* l, int* v) {
                       bool ok = true;
                       for (int r = 0; r < 4; ++r)
                           for (int c = 0; c < 5; ++c)
                               ok = EcuLink::ReadAtAddress(l, Code(3, 5), MapCell(r, c), &v[r * 5 + c]) && ok;
                       return ok;
                   },
                   [](TEcuLink* l, const int* v) {
                       bool ok = true;
                       for (int r = 0; r < 4; ++r)
                           for (int c = 0; c < 5; ++c)
                               ok = EcuLink::WriteAtAddress(l, Code(3, 5), MapCell(r, c), v[r * 5 + c]) && ok;
                       return ok;
                   }},
        TShapeCase{"MatrixRowsByColumns", MapAddresses(),
                   [](TEcuLink* l, int* v) {
                       bool ok = true;
                       for (int r = 0; r < 4; ++r)
                           ok = EcuLink::ReadItem(l, Code(3, 5), v + r * 5, r) && ok;
                       return ok;
                   },
                   [](TEcuLink* l, const int* v) {
                       bool ok = true;
                       for (int r = 0; r < 4; ++r)
                           ok = EcuLink::WriteRow(l, Code(3, 5), v + r * 5, r) && ok;
                       return ok;
                   }},
        TShapeCase{"MatrixOneByOne", {160},
                   [](TEcuLink* l, int* v) { return EcuLink::ReadValue(l, Code(0, 0) & ~Array, v); },
                   [](TEcuLink* l, const int* v) { return EcuLink::WriteValue(l, Code(0, 0), v[0]); }},
        TShapeCase{"MatrixOneRow", Range(16, 5),
                   [](TEcuLink* l, int* v) { return EcuLink::ReadValue(l, Code(1, 5), v); },
                   [](TEcuLink* l, const int* v) { return EcuLink::WriteArray(l, Code(1, 5), v); }},
        TShapeCase{"MatrixOneColumn", Range(24, 4),
                   [](TEcuLink* l, int* v) {
                       bool ok = true;
                       for (int r = 0; r < 4; ++r)
                           ok = EcuLink::ReadItem(l, Code(2, 0) & ~Array, &v[r], r) && ok;
                       return ok;
                   },
                   [](TEcuLink* l, const int* v) {
                       bool ok = true;
                       for (int r = 0; r < 4; ++r)
                           ok = EcuLink::WriteItem(l, Code(2, 0), r, v[r]) && ok;
                       return ok;
                   }}),
    CaseName());

// One write that may change only the cell at address.
struct TElementCase {
    const char* name;
    int address; // the one cell the write may change
    std::function<bool(TEcuLink*, int)> write;

    friend void PrintTo(const TElementCase& c, std::ostream* os) { *os << c.name; }
};

class TSimElementTest : public TSimLinkTest, public ::testing::WithParamInterface<TElementCase> {};

// Snapshots all 256 cells, writes the old value plus one at one element (255 wraps to 0), and
// requires every other cell to stay as it was.
TEST_P(TSimElementTest, SingleElementWriteChangesOneCell)
{
    ASSERT_TRUE(session_.Connect());
    std::vector<int> before;
    for (int a = 0; a < 256; ++a)
        before.push_back(session_.Peek(a));
    const int value = (before[static_cast<std::size_t>(GetParam().address)] + 1) & 0xFF;
    ASSERT_TRUE(GetParam().write(session_.Link(), value)) << session_.Error();
    std::vector<int> expected = before;
    expected[static_cast<std::size_t>(GetParam().address)] = value;
    std::vector<int> after;
    for (int a = 0; a < 256; ++a)
        after.push_back(session_.Peek(a));
    EXPECT_EQ(after, expected);
}

// Each address follows from the layout. Element 3 of the speed axis is 16 + 3 = 19, element 2 of
// the load axis is 24 + 2 = 26, MapCell(1, 4) is 41 and MapCell(3, 2) is 47. NumberElement writes
// element 3 of item 2 with a plain number code, which reaches 27.
INSTANTIATE_TEST_SUITE_P(
    Elements, TSimElementTest,
    ::testing::Values(
        TElementCase{"VectorByAddress", 34, [](TEcuLink* l, int v) { return EcuLink::WriteAtAddress(l, Code(3, 5), 34, v); }},
        TElementCase{"VectorSingle", 19, [](TEcuLink* l, int v) { return EcuLink::WriteItem(l, Code(1, 5), 3, v); }},
        TElementCase{"VectorMatrixRow", MapCell(1, 4),
                     [](TEcuLink* l, int v) { return EcuLink::WriteCell(l, Code(3, 5), 1, 4, v); }},
        TElementCase{"VectorMatrixCol", MapCell(3, 2),
                     [](TEcuLink* l, int v) { return EcuLink::WriteCell(l, Code(3, 4), 3, 2, v); }},
        TElementCase{"MatrixCellByAddress", MapCell(2, 1),
                     [](TEcuLink* l, int v) { return EcuLink::WriteAtAddress(l, Code(3, 5), MapCell(2, 1), v); }},
        TElementCase{"MatrixCell", MapCell(3, 4), [](TEcuLink* l, int v) { return EcuLink::WriteCell(l, Code(3, 5), 3, 4, v); }},
        TElementCase{"MatrixOneByOne", 160, [](TEcuLink* l, int v) { return EcuLink::WriteValue(l, Code(0, 0), v); }},
        TElementCase{"MatrixOneColumn", 26, [](TEcuLink* l, int v) { return EcuLink::WriteItem(l, Code(2, 0), 2, v); }},
        TElementCase{"MatrixOneRow", 17, [](TEcuLink* l, int v) { return EcuLink::WriteItem(l, Code(1, 5), 1, v); }},
        TElementCase{"NumberElement", 27, [](TEcuLink* l, int v) { return EcuLink::WriteItem(l, Code(2, 0, 0), 3, v); }}),
    CaseName());

TEST_F(TSimLinkTest, NumberReadsOneElementOrCell)
{
    ASSERT_TRUE(session_.Connect());
    int value = -1;
    // A plain number code reads a single value. Element 3 of item 1 is cell 19, and row 2, column
    // 4 of item 3 is MapCell(2, 4) = 46. The expected 45 and 140 are the simulator's values there
    // after a fresh connect.
    ASSERT_TRUE(EcuLink::ReadItem(session_.Link(), Code(1, 0, 0), &value, 3));
    EXPECT_EQ(value, 45);
    ASSERT_TRUE(EcuLink::ReadCell(session_.Link(), Code(3, 0, 0), &value, 2, 4));
    EXPECT_EQ(value, 140);
}

TEST_F(TSimLinkTest, SignedWordItemFollowsTheCodesSign)
{
    // Item 4 holds 5 words from cell 64. The code's word and sign flags decide how each word
    // reads.
    constexpr int words = ECU_CODE_WORD;
    constexpr int sign = ECU_CODE_SIGNED;
    ASSERT_TRUE(session_.Connect());
    TEcuLink* link = session_.Link();
    std::array<int, 5> values{};
    ASSERT_TRUE(EcuLink::ReadValue(link, Code(4, 5, Array | words | sign), values.data()));
    EXPECT_EQ(values, (std::array<int, 5>{-100, -50, 0, 50, 100}));
    ASSERT_TRUE(EcuLink::ReadValue(link, Code(4, 5, Array | words), values.data()));
    // Read unsigned, the same words give 65536 minus the magnitude, so -100 reads as 65436.
    EXPECT_EQ(values, (std::array<int, 5>{65436, 65486, 0, 50, 100}));

    // The extremes of a signed word, -32768 and 32767, are written and read back unchanged.
    const std::array<int, 5> next = {-32768, -1, 1, 300, 32767};
    ASSERT_TRUE(EcuLink::WriteArray(link, Code(4, 5, Array | words | sign), next.data()));
    EXPECT_EQ(session_.Peek(64, words | sign), -32768);
    // Each word takes two cells, so element 3 begins at 64 + 3 x 2 = 70.
    EXPECT_EQ(session_.Peek(70, words), 300);
    ASSERT_TRUE(EcuLink::ReadValue(link, Code(4, 5, Array | words | sign), values.data()));
    EXPECT_EQ(values, next);
}

TEST_F(TSimLinkTest, ItemWritesPersistForTheNextLink)
{
    ASSERT_TRUE(session_.Connect());
    const std::array<int, 5> row = {1, 2, 3, 4, 5};
    ASSERT_TRUE(EcuLink::WriteRow(session_.Link(), Code(3, 5), row.data(), 3));
    // The first link is closed before a second session connects, so reading the row there shows
    // the write outlasted its link.
    EcuLink::Disconnect(session_.Link());

    TSimSession second;
    ASSERT_TRUE(second.Connect());
    std::array<int, 5> back{};
    ASSERT_TRUE(EcuLink::ReadItem(second.Link(), Code(3, 5), back.data(), 3));
    EXPECT_EQ(back, row);
}

// call makes one refused request, and error is the code session_.Error() must then hold.
// ecUnknownItem means a serial no item has. ecCodeMismatch means the flags, count or word size
// disagree with the item. ecBadIndex means a row, column or element outside the item.
// ecValueOutOfRange means a value the cell cannot hold, such as 300 in a byte or -1 unsigned.
struct TItemErrorCase {
    const char* name;
    std::function<bool(TEcuLink*)> call;
    int error;

    friend void PrintTo(const TItemErrorCase& c, std::ostream* os) { *os << c.name; }
};

class TSimItemErrorTest : public TSimLinkTest, public ::testing::WithParamInterface<TItemErrorCase> {};

// Each refusal has to return false, set its error code and leave all 256 cells as they were.
TEST_P(TSimItemErrorTest, RefusedCallChangesNothing)
{
    ASSERT_TRUE(session_.Connect());
    std::vector<int> before;
    for (int a = 0; a < 256; ++a)
        before.push_back(session_.Peek(a));
    EXPECT_FALSE(GetParam().call(session_.Link()));
    EXPECT_EQ(session_.Error(), GetParam().error);
    std::vector<int> after;
    for (int a = 0; a < 256; ++a)
        after.push_back(session_.Peek(a));
    EXPECT_EQ(after, before);
}

// Buffers are larger than any item, so a wrong answer would show as a
// changed image or a true result, never as an overrun.
INSTANTIATE_TEST_SUITE_P(
    Errors, TSimItemErrorTest,
    ::testing::Values(
        TItemErrorCase{"UnknownCode", [](TEcuLink* l) { int v[32]; return EcuLink::ReadValue(l, Code(9, 1), v); }, ecUnknownItem},
        TItemErrorCase{"WholeMatrixIntoARow", [](TEcuLink* l) { int v[32]; return EcuLink::ReadValue(l, Code(3, 5), v); }, ecCodeMismatch},
        TItemErrorCase{"CountDiffersFromItem", [](TEcuLink* l) { int v[32]; return EcuLink::ReadValue(l, Code(1, 4), v); }, ecCodeMismatch},
        TItemErrorCase{"ArrayWithoutArrayFlag", [](TEcuLink* l) { int v[32]; return EcuLink::ReadValue(l, Code(1, 5, 0) & 0xFF, v); }, ecCodeMismatch},
        TItemErrorCase{"WordCodeOnByteItem", [](TEcuLink* l) { int v[32]; return EcuLink::ReadValue(l, Code(1, 5, Array | ECU_CODE_WORD), v); }, ecCodeMismatch},
        TItemErrorCase{"ByteCodeOnWordItem", [](TEcuLink* l) { int v[32]; return EcuLink::ReadValue(l, Code(4, 5), v); }, ecCodeMismatch},
        TItemErrorCase{"PacketFlagOnItem", [](TEcuLink* l) { int v[32]; return EcuLink::ReadItem(l, Code(3, 5, Array | ECU_CODE_PACKET), v, 0); }, ecCodeMismatch},
        TItemErrorCase{"RowPastTheEnd", [](TEcuLink* l) { int v[32]; return EcuLink::ReadItem(l, Code(3, 5), v, 4); }, ecBadIndex},
        TItemErrorCase{"RowCountMismatch", [](TEcuLink* l) { int v[32]; return EcuLink::ReadItem(l, Code(3, 4), v, 0); }, ecCodeMismatch},
        TItemErrorCase{"ElementNegative", [](TEcuLink* l) { int v[32]; return EcuLink::ReadItem(l, Code(2, 0, 0), v, -1); }, ecBadIndex},
        TItemErrorCase{"CellColumnPastTheEnd", [](TEcuLink* l) { int v; return EcuLink::ReadCell(l, Code(3, 5), &v, 0, 5); }, ecBadIndex},
        TItemErrorCase{"WriteValueOnArray", [](TEcuLink* l) { return EcuLink::WriteValue(l, Code(1, 5), 1); }, ecCodeMismatch},
        TItemErrorCase{"WriteArrayOnMatrix", [](TEcuLink* l) { int v[32] = {}; return EcuLink::WriteArray(l, Code(3, 5), v); }, ecCodeMismatch},
        TItemErrorCase{"WriteItemPastTheEnd", [](TEcuLink* l) { return EcuLink::WriteItem(l, Code(2, 0), 4, 1); }, ecBadIndex},
        TItemErrorCase{"WriteCellNegativeRow", [](TEcuLink* l) { return EcuLink::WriteCell(l, Code(3, 5), -1, 0, 1); }, ecBadIndex},
        TItemErrorCase{"WriteRowPastTheEnd", [](TEcuLink* l) { int v[5] = {}; return EcuLink::WriteRow(l, Code(3, 5), v, 4); }, ecBadIndex},
        TItemErrorCase{"WriteRowOneValueOutOfRange",
                       [](TEcuLink* l) { int v[5] = {1, 2, 300, 4, 5}; return EcuLink::WriteRow(l, Code(3, 5), v, 1); },
                       ecValueOutOfRange},
        TItemErrorCase{"WriteItemNegativeUnsigned", [](TEcuLink* l) { return EcuLink::WriteItem(l, Code(1, 5), 0, -1); }, ecValueOutOfRange}),
    CaseName());

} // namespace
