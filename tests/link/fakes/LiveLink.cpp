// A link library for the refresher's tests: its reads answer from a state the
// test sets and count what they are asked.
#include "link/EcuLinkAbi.h"
#include "tests/link/fakes/LiveLinkState.h"

#include <array>

namespace {

LiveLinkState state;

// A code with the array bit carries its element count in the masked field, shifted down; any other
// code reads a single element.
int ElementCount(int code)
{
    const unsigned bits = static_cast<unsigned>(code);
    return (bits & ECU_CODE_ARRAY) ? static_cast<int>((bits & ECU_CODE_COUNT_MASK) >> ECU_CODE_COUNT_SHIFT)
                                   : 1;
}

// Every read is counted, failing ones included. With failReads set to 2, the first two reads fail,
// the third succeeds and failReads ends at 0.
bool Asked(int code, int index)
{
    ++state.reads;
    state.lastCode = code;
    state.lastIndex = index;
    if (state.failReads > 0) {
        --state.failReads;
        return false;
    }
    return true;
}

int IsConnected(TEcuLink*)
{
    ++state.isConnectedCalls;
    return state.connected;
}

// Fills one int per element with value plus its position. With value 7 and three elements that
// gives 7, 8, 9.
bool ReadValue(TEcuLink*, int code, int* value)
{
    ++state.readValueCalls;
    if (!Asked(code, -1))
        return false;
    for (int i = 0; i < ElementCount(code); ++i)
        value[i] = state.value + i;
    return true;
}

bool ReadItem(TEcuLink*, int code, int* value, int index)
{
    ++state.readItemCalls;
    if (!Asked(code, index))
        return false;
    for (int i = 0; i < ElementCount(code); ++i)
        value[i] = state.value + i;
    return true;
}

// The incoming length is recorded before anything can fail. The read then writes packetBytes bytes
// whatever that length allowed and reports packetBytes as the new length.
bool ReadPacket(TEcuLink*, int code, unsigned char* data, int* length)
{
    ++state.readPacketCalls;
    state.lengthOnEntry = *length;
    if (!Asked(code, -1))
        return false;
    for (int i = 0; i < state.packetBytes; ++i)
        data[i] = static_cast<unsigned char>(state.value + i);
    *length = state.packetBytes;
    return true;
}

// Only the connection query and the three reads are filled; other slots stay null.
const std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> ops = [] {
    std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> table{};
    table[ECU_OP_IS_CONNECTED] = reinterpret_cast<TEcuLinkOp>(&IsConnected);
    table[ECU_OP_READ_VALUE] = reinterpret_cast<TEcuLinkOp>(&ReadValue);
    table[ECU_OP_READ_ITEM] = reinterpret_cast<TEcuLinkOp>(&ReadItem);
    table[ECU_OP_READ_PACKET] = reinterpret_cast<TEcuLinkOp>(&ReadPacket);
    return table;
}();

TEcuLink link{ops.data()};

} // namespace

extern "C" {

__attribute__((visibility("default"))) TEcuLink* _CreateClassInstance(void)
{
    return &link;
}

// Destroying does nothing, so the test's state persists across loads while the probe holds the
// library.
__attribute__((visibility("default"))) void _DestroyClassInstance(TEcuLink*) {}

__attribute__((visibility("default"))) bool _GetDLLVersion(FILE_VERSION_DATA* v)
{
    if (!v)
        return false;
    *v = {4, 9, 3, 0};
    return true;
}

// Gives tests the address of the state this library's reads answer from.
__attribute__((visibility("default"))) LiveLinkState* LiveLinkStateOf(void)
{
    return &state;
}
}
