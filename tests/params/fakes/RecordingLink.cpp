// A link library that records every transfer it is asked for, so that tests
// pin which operation a parameter calls, with which data code bits and which
// indices. Reads fill as many values as the simulated ECU would: a whole row
// or array when the code has the array bit or counts more than one element.
#include "link/EcuLinkAbi.h"
#include "tests/params/fakes/RecordingLinkState.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// The one record that every exported operation writes into. RecordingLinkStateOf hands it to
// tests, which read it and set connected.
RecordingLinkState state;

// Takes the element-count field from the code. A field of 0 still means one element, so a plain
// value code counts 1.
int CountOf(int code)
{
    const unsigned bits = static_cast<unsigned>(code);
    return std::max(1, static_cast<int>((bits & ECU_CODE_COUNT_MASK) >> ECU_CODE_COUNT_SHIFT));
}

// True when the code has the array bit or counts more than one element. ReadItem then fills a
// whole row.
bool MovesRow(int code)
{
    return (static_cast<unsigned>(code) & ECU_CODE_ARRAY) != 0 || CountOf(code) > 1;
}

// Once RECORDING_LINK_MAX_CALLS calls are stored, later calls are dropped and callCount stays at
// the limit. Each slot is reset, so counts and values from an earlier use of it do not leak into
// the new call.
RecordedCall* Record(int op, int code, std::initializer_list<int> args)
{
    if (state.callCount >= RECORDING_LINK_MAX_CALLS)
        return nullptr;
    RecordedCall& call = state.calls[state.callCount++];
    call = RecordedCall{};
    call.op = op;
    call.code = code;
    for (const int arg : args)
        call.args[call.argCount++] = arg;
    return &call;
}

// Each value read tells which call brought it and its place in the call.
void Fill(int* values, int count)
{
    // Runs after Record has raised callCount, so the first call fills 100, 101, … and the second
    // 200, 201, …. The caller's buffer must hold count values.
    for (int k = 0; k < count; ++k)
        values[k] = 100 * state.callCount + k;
}

void KeepValues(RecordedCall* call, const int* values, int count)
{
    if (!call)
        return;
    // A dropped call has no slot, and at most RECORDING_LINK_MAX_VALUES values are kept.
    call->valueCount = std::min(count, RECORDING_LINK_MAX_VALUES);
    std::copy_n(values, call->valueCount, call->values);
}

int IsConnected(TEcuLink*)
{
    return state.connected;
}

bool ReadValue(TEcuLink*, int code, int* value)
{
    Record(ECU_OP_READ_VALUE, code, {});
    // Unlike ReadItem, only the array bit makes this fill more than one value; a count above one
    // alone does not.
    Fill(value, (static_cast<unsigned>(code) & ECU_CODE_ARRAY) ? CountOf(code) : 1);
    return true;
}

bool ReadItem(TEcuLink*, int code, int* value, int index)
{
    Record(ECU_OP_READ_ITEM, code, {index});
    Fill(value, MovesRow(code) ? CountOf(code) : 1);
    return true;
}

bool ReadCell(TEcuLink*, int code, int* value, int row, int column)
{
    Record(ECU_OP_READ_CELL, code, {row, column});
    Fill(value, 1);
    return true;
}

bool ReadAtAddress(TEcuLink*, int code, int address, int* value)
{
    Record(ECU_OP_READ_AT_ADDRESS, code, {address});
    Fill(value, 1);
    return true;
}

bool WriteArray(TEcuLink*, int code, const int* values)
{
    // Keeps as many values as the code counts, trimmed to the slot's capacity.
    KeepValues(Record(ECU_OP_WRITE_ARRAY, code, {}), values, CountOf(code));
    return true;
}

bool WriteValue(TEcuLink*, int code, int value)
{
    Record(ECU_OP_WRITE_VALUE, code, {value});
    return true;
}

bool WriteItem(TEcuLink*, int code, int index, int value)
{
    Record(ECU_OP_WRITE_ITEM, code, {index, value});
    return true;
}

bool WriteCell(TEcuLink*, int code, int row, int column, int value)
{
    Record(ECU_OP_WRITE_CELL, code, {row, column, value});
    return true;
}

bool WriteRow(TEcuLink*, int code, const int* values, int row)
{
    KeepValues(Record(ECU_OP_WRITE_ROW, code, {row}), values, CountOf(code));
    return true;
}

bool WriteAtAddress(TEcuLink*, int code, int address, int value)
{
    Record(ECU_OP_WRITE_AT_ADDRESS, code, {address, value});
    return true;
}

// Casts each function to the table's common type. A caller must cast the entry back to its real
// signature before calling it.
template <class F>
TEcuLinkOp Op(F* f)
{
    return reinterpret_cast<TEcuLinkOp>(f);
}

// Built once at start-up. Slots not assigned here stay null, because the array is
// value-initialised.
const std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> ops = [] {
    std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> table{};
    table[ECU_OP_IS_CONNECTED] = Op(&IsConnected);
    table[ECU_OP_READ_VALUE] = Op(&ReadValue);
    table[ECU_OP_READ_ITEM] = Op(&ReadItem);
    table[ECU_OP_READ_CELL] = Op(&ReadCell);
    table[ECU_OP_READ_AT_ADDRESS] = Op(&ReadAtAddress);
    table[ECU_OP_WRITE_ARRAY] = Op(&WriteArray);
    table[ECU_OP_WRITE_VALUE] = Op(&WriteValue);
    table[ECU_OP_WRITE_ITEM] = Op(&WriteItem);
    table[ECU_OP_WRITE_CELL] = Op(&WriteCell);
    table[ECU_OP_WRITE_ROW] = Op(&WriteRow);
    table[ECU_OP_WRITE_AT_ADDRESS] = Op(&WriteAtAddress);
    return table;
}();

TEcuLink link{ops.data()};

} // namespace

extern "C" {

// Hands out the same static link every time, so _DestroyClassInstance has nothing to free.
__attribute__((visibility("default"))) TEcuLink* _CreateClassInstance(void)
{
    return &link;
}

__attribute__((visibility("default"))) void _DestroyClassInstance(TEcuLink*) {}

__attribute__((visibility("default"))) bool _GetDLLVersion(FILE_VERSION_DATA* v)
{
    // A null buffer is refused; otherwise a fixed version is reported.
    if (!v)
        return false;
    *v = {4, 9, 3, 0};
    return true;
}

// Lets tests reach the record after loading the library.
__attribute__((visibility("default"))) RecordingLinkState* RecordingLinkStateOf(void)
{
    return &state;
}
}
