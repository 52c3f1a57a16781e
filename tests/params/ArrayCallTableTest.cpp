// The link calls of every vector and matrix shape, pinned against a link that
// records them: which operation, with which data code bits and indices, and
// where the values it reads land.
#include "link/TQorConnection.h"
#include "params/TQorMatrix.h"
#include "params/TQorVector.h"
#include "platform/DynamicLibrary.h"
#include "tests/params/ParamTestSupport.h"
#include "tests/params/fakes/RecordingLinkState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The fixture loads this library itself to reach the recorded state, and the connection loads it
// again by the same name.
constexpr const char* RecordingLinkName = "RecordingLink.dll";

// An operation without a name prints as "slot n", so an unexpected operation still shows up
// readably in a failure message.
std::string OpName(int op)
{
    static const std::map<int, std::string> names = {
        {ECU_OP_READ_VALUE, "ReadValue"},   {ECU_OP_READ_ITEM, "ReadItem"},
        {ECU_OP_READ_CELL, "ReadCell"},     {ECU_OP_READ_AT_ADDRESS, "ReadAtAddress"},
        {ECU_OP_WRITE_ARRAY, "WriteArray"}, {ECU_OP_WRITE_VALUE, "WriteValue"},
        {ECU_OP_WRITE_ITEM, "WriteItem"},   {ECU_OP_WRITE_CELL, "WriteCell"},
        {ECU_OP_WRITE_ROW, "WriteRow"},     {ECU_OP_WRITE_AT_ADDRESS, "WriteAtAddress"},
    };
    const auto found = names.find(op);
    return found == names.end() ? "slot " + std::to_string(op) : found->second;
}

// "ReadItem 3003 2": the operation, the data code in hex, the int arguments,
// and in brackets the values an array write handed over.
std::string Describe(const RecordedCall& call)
{
    char code[16];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(call.code));
    std::string text = OpName(call.op) + " " + code;
    for (int a = 0; a < call.argCount; ++a)
        text += " " + std::to_string(call.args[a]);
    if (call.valueCount > 0) {
        text += " [";
        for (int v = 0; v < call.valueCount; ++v)
            text += (v ? " " : "") + std::to_string(call.values[v]);
        text += "]";
    }
    return text;
}

enum class TAction { Load, WriteAll, SetElement, SetRow };

// One row of the table: how to build the shape, what to do with it, and the exact calls expected
// in order.
struct TCallCase {
    const char* name;
    std::function<TQorArrayData*(TComponent* owner)> make;
    TAction action;
    // SetElement: the element, row after row; SetRow: the row.
    int index = 0;
    std::vector<std::string> calls;
    // Load: the held values afterwards (call n fills 100 n, 100 n + 1 ...).
    std::vector<int> held = {};
};

// Lets gtest print a failing case by its name instead of dumping the object's bytes.
void PrintTo(const TCallCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both the row index and the column index get `index`. This lets one helper serve both row vectors
// (MapRow reads row 2) and column vectors (MapColumn uses column 4).
TQorVector* Vector(TComponent* owner, TVectorType type, int index)
{
    auto* v = MakeOwned<TQorVector>(owner, 3, -1, -1);
    v->SetArrayDimension(3);
    v->SetVectorType(type);
    v->SetRowIndex(index);
    v->SetColIndex(index);
    return v;
}

// Two-byte signed elements read by address, so element e sits at address + 2e: 100, 102 and 104.
TQorVector* VectorOfWordsAt(TComponent* owner, int address)
{
    auto* v = Vector(owner, vtSingle, 0);
    v->SetDataLength(2);
    v->SetDataSigned(true);
    v->SetByAddress(true);
    v->SetAddress(address);
    return v;
}

TQorMatrix* Matrix(TComponent* owner, int rows, int cols)
{
    auto* m = MakeOwned<TQorMatrix>(owner, 3);
    m->SetColumnDimension(cols);
    m->SetRowDimension(rows);
    return m;
}

// A 2 by 2 matrix read by address, with one address per cell, 200 to 203. Row 1 therefore starts
// at 202, as MatrixByAddressRowFormWrite expects.
TQorMatrix* MatrixAt(TComponent* owner, int address)
{
    auto* m = Matrix(owner, 2, 2);
    m->SetByAddress(true);
    m->SetAddress(address);
    return m;
}

// Serial code 3 throughout; a vector of 3 elements and a matrix of 3
// columns have the code 0x3103 (count 3, array bit).
const TCallCase CallCases[] = {
    {"VectorWholeRead", [](TComponent* o) { return Vector(o, vtSingle, 0); }, TAction::Load, 0,
     {"ReadValue 3103"}, {100, 101, 102}},
    {"VectorWholeWrite", [](TComponent* o) { return Vector(o, vtSingle, 0); }, TAction::WriteAll, 0,
     {"WriteArray 3103 [10 11 12]"}},
    {"VectorElementWrite", [](TComponent* o) { return Vector(o, vtSingle, 0); }, TAction::SetElement, 1,
     {"WriteItem 3103 1 77"}},
    {"MapRowRead", [](TComponent* o) { return Vector(o, vtMatrixRow, 2); }, TAction::Load, 0,
     {"ReadItem 3003 2"}, {100, 101, 102}},
    {"MapRowWrite", [](TComponent* o) { return Vector(o, vtMatrixRow, 2); }, TAction::WriteAll, 0,
     {"WriteRow 3103 2 [10 11 12]"}},
    {"MapRowElementWrite", [](TComponent* o) { return Vector(o, vtMatrixRow, 2); }, TAction::SetElement, 1,
     {"WriteCell 3103 2 1 77"}},
    {"MapColumnRead", [](TComponent* o) { return Vector(o, vtMatrixCol, 4); }, TAction::Load, 0,
     {"ReadCell 3103 0 4", "ReadCell 3103 1 4", "ReadCell 3103 2 4"}, {100, 200, 300}},
    {"MapColumnWrite", [](TComponent* o) { return Vector(o, vtMatrixCol, 4); }, TAction::WriteAll, 0,
     {"WriteCell 3103 0 4 10", "WriteCell 3103 1 4 11", "WriteCell 3103 2 4 12"}},
    {"MapColumnElementWrite", [](TComponent* o) { return Vector(o, vtMatrixCol, 4); }, TAction::SetElement, 1,
     {"WriteCell 3103 1 4 77"}},
    {"VectorByAddressRead", [](TComponent* o) { return VectorOfWordsAt(o, 100); }, TAction::Load, 0,
     {"ReadAtAddress 3703 100", "ReadAtAddress 3703 102", "ReadAtAddress 3703 104"}, {100, 200, 300}},
    {"VectorByAddressWrite", [](TComponent* o) { return VectorOfWordsAt(o, 100); }, TAction::WriteAll, 0,
     {"WriteAtAddress 3703 100 10", "WriteAtAddress 3703 102 11", "WriteAtAddress 3703 104 12"}},
    {"VectorByAddressElementWrite", [](TComponent* o) { return VectorOfWordsAt(o, 100); }, TAction::SetElement, 1,
     {"WriteAtAddress 3703 102 77"}},

    {"MapRead", [](TComponent* o) { return Matrix(o, 2, 3); }, TAction::Load, 0,
     {"ReadItem 3103 0", "ReadItem 3103 1"}, {100, 101, 102, 200, 201, 202}},
    {"MapWrite", [](TComponent* o) { return Matrix(o, 2, 3); }, TAction::WriteAll, 0,
     {"WriteRow 3103 0 [10 11 12]", "WriteRow 3103 1 [13 14 15]"}},
    {"MapCellWrite", [](TComponent* o) { return Matrix(o, 2, 3); }, TAction::SetElement, 5,
     {"WriteCell 3103 1 2 77"}},
    {"MapRowFormWrite", [](TComponent* o) { return Matrix(o, 2, 3); }, TAction::SetRow, 1,
     {"WriteRow 3103 1 [20 21 22]"}},
    {"OneCellRead", [](TComponent* o) { return Matrix(o, 1, 1); }, TAction::Load, 0, {"ReadValue 0003"}, {100}},
    {"OneCellWrite", [](TComponent* o) { return Matrix(o, 1, 1); }, TAction::WriteAll, 0, {"WriteValue 0103 10"}},
    {"OneCellCellWrite", [](TComponent* o) { return Matrix(o, 1, 1); }, TAction::SetElement, 0,
     {"WriteValue 0103 77"}},
    {"OneCellRowFormWrite", [](TComponent* o) { return Matrix(o, 1, 1); }, TAction::SetRow, 0,
     {"WriteValue 0103 20"}},
    {"OneRowRead", [](TComponent* o) { return Matrix(o, 1, 4); }, TAction::Load, 0, {"ReadValue 4103"},
     {100, 101, 102, 103}},
    {"OneRowWrite", [](TComponent* o) { return Matrix(o, 1, 4); }, TAction::WriteAll, 0,
     {"WriteArray 4103 [10 11 12 13]"}},
    {"OneRowCellWrite", [](TComponent* o) { return Matrix(o, 1, 4); }, TAction::SetElement, 2,
     {"WriteItem 4103 2 77"}},
    {"OneRowRowFormWrite", [](TComponent* o) { return Matrix(o, 1, 4); }, TAction::SetRow, 0,
     {"WriteArray 4103 [20 21 22 23]"}},
    {"OneColumnRead", [](TComponent* o) { return Matrix(o, 3, 1); }, TAction::Load, 0,
     {"ReadItem 0003 0", "ReadItem 0003 1", "ReadItem 0003 2"}, {100, 200, 300}},
    {"OneColumnWrite", [](TComponent* o) { return Matrix(o, 3, 1); }, TAction::WriteAll, 0,
     {"WriteItem 0103 0 10", "WriteItem 0103 1 11", "WriteItem 0103 2 12"}},
    {"OneColumnCellWrite", [](TComponent* o) { return Matrix(o, 3, 1); }, TAction::SetElement, 2,
     {"WriteItem 0103 2 77"}},
    {"OneColumnRowFormWrite", [](TComponent* o) { return Matrix(o, 3, 1); }, TAction::SetRow, 1,
     {"WriteItem 0103 1 20"}},
    {"MatrixByAddressRead", [](TComponent* o) { return MatrixAt(o, 200); }, TAction::Load, 0,
     {"ReadAtAddress 2103 200", "ReadAtAddress 2103 201", "ReadAtAddress 2103 202", "ReadAtAddress 2103 203"},
     {100, 200, 300, 400}},
    {"MatrixByAddressWrite", [](TComponent* o) { return MatrixAt(o, 200); }, TAction::WriteAll, 0,
     {"WriteAtAddress 2103 200 10", "WriteAtAddress 2103 201 11", "WriteAtAddress 2103 202 12",
      "WriteAtAddress 2103 203 13"}},
    {"MatrixByAddressCellWrite", [](TComponent* o) { return MatrixAt(o, 200); }, TAction::SetElement, 2,
     {"WriteAtAddress 2103 202 77"}},
    {"MatrixByAddressRowFormWrite", [](TComponent* o) { return MatrixAt(o, 200); }, TAction::SetRow, 1,
     {"WriteAtAddress 2103 202 20", "WriteAtAddress 2103 203 21"}},
};

class ArrayCallTable : public testing::TestWithParam<TCallCase> {
protected:
    // The shared state is reset to empty and marked connected before the connection loads the
    // library. Each case then sees only its own calls.
    void SetUp() override
    {
        ASSERT_TRUE(library_.Load(RecordingLinkName)) << library_.LastError();
        state_ = library_.Function<TRecordingLinkStateOf>(RECORDING_LINK_STATE_EXPORT)();
        ASSERT_NE(state_, nullptr);
        *state_ = RecordingLinkState{};
        state_->connected = 1;
        connection_ = MakeOwned<TQorConnection>(&owner_);
        connection_->SetDllName(RecordingLinkName);
        ASSERT_TRUE(connection_->LoadDll()) << connection_->LoadError();
    }

    // Turns the recorded calls into the text form used in the table, in the order they were made.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (int c = 0; c < state_->callCount; ++c)
            calls.push_back(Describe(state_->calls[c]));
        return calls;
    }

    // `raw` holds 10, 11 and so on, one value per held value. `rows` points at the start of each
    // matrix row inside it. `row` holds 20, 21 and so on, one per column. A SetElement index is
    // split into row and column by the column count: index 5 on 3 columns becomes row 1, column 2,
    // which is "WriteCell 3103 1 2 77".
    bool Act(TQorArrayData& p)
    {
        const int count = static_cast<int>(p.Values().size());
        std::vector<int> raw;
        for (int e = 0; e < count; ++e)
            raw.push_back(10 + e);
        auto* vector = dynamic_cast<TQorVector*>(&p);
        auto* matrix = dynamic_cast<TQorMatrix*>(&p);
        const int cols = matrix ? matrix->ColCount() : count;
        std::vector<const int*> rows;
        for (int e = 0; e < count; e += cols)
            rows.push_back(raw.data() + e);
        std::vector<double> row;
        for (int col = 0; col < cols; ++col)
            row.push_back(20 + col);
        const int index = GetParam().index;
        switch (GetParam().action) {
        case TAction::Load: return p.Load();
        // A vector takes the flat array. A matrix takes one pointer per row.
        case TAction::WriteAll: return vector ? vector->SetDataInEcu(raw.data()) : matrix->SetDataInEcu(rows.data());
        case TAction::SetElement:
            return vector ? vector->SetData(77.0, static_cast<unsigned>(index))
                          : matrix->SetData(77.0, index / cols, index % cols);
        // On a vector this returns false, which makes the ASSERT in the test fail.
        case TAction::SetRow: return matrix && matrix->SetData(row.data(), index);
        }
        return false;
    }

    TDynamicLibrary library_;
    RecordingLinkState* state_ = nullptr;
    TComponent owner_{nullptr};
    TQorConnection* connection_ = nullptr;
};

// Every shape must make exactly the listed calls. After a Load, the held values must also match
// what the recording link returned.
TEST_P(ArrayCallTable, CallsTheOperationsOfItsShape)
{
    TQorArrayData* p = GetParam().make(&owner_);
    p->SetConnection(connection_);
    ASSERT_TRUE(Act(*p));
    EXPECT_EQ(Calls(), GetParam().calls);
    if (GetParam().action == TAction::Load) {
        EXPECT_EQ(p->Values(), GetParam().held);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ArrayCallTable, testing::ValuesIn(CallCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
