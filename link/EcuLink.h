// Typed calls into a link object's table of operations. A missing link object
// or an empty slot counts as a failed transfer (false, 0), never a crash.
#pragma once

#include "link/EcuLinkAbi.h"

namespace EcuLink {

// Null when the link or its table is missing; otherwise slot `position` cast to Fn, which may
// itself be null and is tested by every caller. The position must lie within the table, which
// holds at least 65 slots.
template <class Fn>
Fn Slot(TEcuLink* link, int position)
{
    if (!link || !link->ops)
        return nullptr;
    return reinterpret_cast<Fn>(link->ops[position]);
}

inline int GetPort(TEcuLink* l)
{
    // 0 when the operation is absent.
    auto f = Slot<TEcuGetPort>(l, ECU_OP_GET_PORT);
    return f ? f(l) : 0;
}
inline void PrepareLink(TEcuLink* l, int zero)
{
    // Operations without a result silently do nothing when absent.
    if (auto f = Slot<TEcuPrepareLink>(l, ECU_OP_PREPARE_LINK))
        f(l, zero);
}
inline void OpenLink(TEcuLink* l, int port)
{
    if (auto f = Slot<TEcuOpenLink>(l, ECU_OP_OPEN_LINK))
        f(l, port);
}
inline void CloseLink(TEcuLink* l)
{
    if (auto f = Slot<TEcuCloseLink>(l, ECU_OP_CLOSE_LINK))
        f(l);
}
inline int IsConnected(TEcuLink* l)
{
    auto f = Slot<TEcuIsConnected>(l, ECU_OP_IS_CONNECTED);
    return f ? f(l) : 0;
}
inline int CompleteConnect(TEcuLink* l)
{
    auto f = Slot<TEcuCompleteConnect>(l, ECU_OP_COMPLETE_CONNECT);
    return f ? f(l) : 0;
}
inline void Disconnect(TEcuLink* l)
{
    if (auto f = Slot<TEcuDisconnect>(l, ECU_OP_DISCONNECT))
        f(l);
}
inline int GetErrorCode(TEcuLink* l)
{
    // -1 when absent, which differs from 0 and from ECU_ERROR_PORT_IN_USE.
    auto f = Slot<TEcuGetErrorCode>(l, ECU_OP_GET_ERROR_CODE);
    return f ? f(l) : -1;
}
inline void SelectMode0(TEcuLink* l)
{
    // SelectMode0 and SelectMode1 share one signature and differ only in slot, 23 or 24.
    if (auto f = Slot<TEcuSelectMode>(l, ECU_OP_SELECT_MODE0))
        f(l);
}
inline void SelectMode1(TEcuLink* l)
{
    if (auto f = Slot<TEcuSelectMode>(l, ECU_OP_SELECT_MODE1))
        f(l);
}
inline bool ReadValue(TEcuLink* l, int code, int* value)
{
    auto f = Slot<TEcuReadValue>(l, ECU_OP_READ_VALUE);
    // The && stops at a missing operation, so *value is left untouched and false comes back.
    return f && f(l, code, value);
}
inline bool ReadItem(TEcuLink* l, int code, int* value, int index)
{
    auto f = Slot<TEcuReadItem>(l, ECU_OP_READ_ITEM);
    return f && f(l, code, value, index);
}
inline bool ReadPacket(TEcuLink* l, int code, unsigned char* data, int* length)
{
    auto f = Slot<TEcuReadPacket>(l, ECU_OP_READ_PACKET);
    // On entry *length holds the buffer's capacity in 32-bit words (64), and data needs room for
    // 252 bytes.
    return f && f(l, code, data, length);
}
inline bool WriteArray(TEcuLink* l, int code, const int* values)
{
    auto f = Slot<TEcuWriteArray>(l, ECU_OP_WRITE_ARRAY);
    // No element count is passed alongside values.
    return f && f(l, code, values);
}
inline bool WriteValue(TEcuLink* l, int code, int value)
{
    auto f = Slot<TEcuWriteValue>(l, ECU_OP_WRITE_VALUE);
    return f && f(l, code, value);
}
inline bool WriteItem(TEcuLink* l, int code, int index, int value)
{
    auto f = Slot<TEcuWriteItem>(l, ECU_OP_WRITE_ITEM);
    // Index comes before value here, while ReadItem takes the value pointer before the index.
    return f && f(l, code, index, value);
}
inline bool WriteCell(TEcuLink* l, int code, int row, int column, int value)
{
    auto f = Slot<TEcuWriteCell>(l, ECU_OP_WRITE_CELL);
    // Row then column, then the value; ReadCell puts the value pointer before row and column.
    return f && f(l, code, row, column, value);
}
inline bool WriteRow(TEcuLink* l, int code, const int* values, int row)
{
    auto f = Slot<TEcuWriteRow>(l, ECU_OP_WRITE_ROW);
    return f && f(l, code, values, row);
}
inline bool ReadIdentification(TEcuLink* l, unsigned char* record)
{
    auto f = Slot<TEcuReadIdentification>(l, ECU_OP_READ_IDENTIFICATION);
    // record must hold ECU_IDENTIFICATION_SIZE bytes, 8.
    return f && f(l, record);
}
inline void PrepareConnect(TEcuLink* l, int zero)
{
    if (auto f = Slot<TEcuPrepareConnect>(l, ECU_OP_PREPARE_CONNECT))
        f(l, zero);
}
inline bool WriteAtAddress(TEcuLink* l, int code, int address, int value)
{
    auto f = Slot<TEcuWriteAtAddress>(l, ECU_OP_WRITE_AT_ADDRESS);
    // Arguments run code, address, value, as in ReadAtAddress with a pointer for the value.
    return f && f(l, code, address, value);
}
inline bool ReadCell(TEcuLink* l, int code, int* value, int row, int column)
{
    auto f = Slot<TEcuReadCell>(l, ECU_OP_READ_CELL);
    return f && f(l, code, value, row, column);
}
inline bool ReadAtAddress(TEcuLink* l, int code, int address, int* value)
{
    auto f = Slot<TEcuReadAtAddress>(l, ECU_OP_READ_AT_ADDRESS);
    return f && f(l, code, address, value);
}

} // namespace EcuLink
