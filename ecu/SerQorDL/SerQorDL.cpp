// The exports of the simulated ECU link library and its table of operations.
#include "TSimLink.h"

#include <array>
#include <cstdio>
#include <new>
#include <string>

namespace SerQor {
namespace {

// Calls a TSimLink member from its slot. A null link object fails the call;
// no exception leaves the library.
template <auto Method>
struct TOperation;

template <class R, class... A, R (TSimLink::*Method)(A...)>
struct TOperation<Method> {
    static R Call(TEcuLink* link, A... args) noexcept
    {
        TSimLink* sim = TSimLink::FromHandle(link);
        if (!sim)
            return R();
        try {
            return (sim->*Method)(args...);
        } catch (...) {
            sim->NoteInternalFailure();
            return R();
        }
    }
};

// The assignment to `TSlot` checks the member against the slot's signature.
template <class TSlot, auto Method>
TEcuLinkOp Slot()
{
    const TSlot call = &TOperation<Method>::Call;
    return reinterpret_cast<TEcuLinkOp>(call);
}

const TEcuLinkOp* Operations()
{
    static const std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> table = [] {
        std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> t{};
        t[ECU_OP_GET_PORT] = Slot<TEcuGetPort, &TSimLink::GetPort>();
        t[ECU_OP_PREPARE_LINK] = Slot<TEcuPrepareLink, &TSimLink::PrepareLink>();
        t[ECU_OP_OPEN_LINK] = Slot<TEcuOpenLink, &TSimLink::OpenLink>();
        t[ECU_OP_CLOSE_LINK] = Slot<TEcuCloseLink, &TSimLink::CloseLink>();
        t[ECU_OP_IS_CONNECTED] = Slot<TEcuIsConnected, &TSimLink::IsConnected>();
        t[ECU_OP_COMPLETE_CONNECT] = Slot<TEcuCompleteConnect, &TSimLink::CompleteConnect>();
        t[ECU_OP_DISCONNECT] = Slot<TEcuDisconnect, &TSimLink::Disconnect>();
        t[ECU_OP_GET_ERROR_CODE] = Slot<TEcuGetErrorCode, &TSimLink::GetErrorCode>();
        t[ECU_OP_SELECT_MODE0] = Slot<TEcuSelectMode, &TSimLink::SelectMode0>();
        t[ECU_OP_SELECT_MODE1] = Slot<TEcuSelectMode, &TSimLink::SelectMode1>();
        t[ECU_OP_READ_VALUE] = Slot<TEcuReadValue, &TSimLink::ReadValue>();
        t[ECU_OP_READ_ITEM] = Slot<TEcuReadItem, &TSimLink::ReadItem>();
        t[ECU_OP_READ_PACKET] = Slot<TEcuReadPacket, &TSimLink::ReadPacket>();
        t[ECU_OP_WRITE_ARRAY] = Slot<TEcuWriteArray, &TSimLink::WriteArray>();
        t[ECU_OP_WRITE_VALUE] = Slot<TEcuWriteValue, &TSimLink::WriteValue>();
        t[ECU_OP_WRITE_ITEM] = Slot<TEcuWriteItem, &TSimLink::WriteItem>();
        t[ECU_OP_WRITE_CELL] = Slot<TEcuWriteCell, &TSimLink::WriteCell>();
        t[ECU_OP_WRITE_ROW] = Slot<TEcuWriteRow, &TSimLink::WriteRow>();
        t[ECU_OP_READ_IDENTIFICATION] = Slot<TEcuReadIdentification, &TSimLink::ReadIdentification>();
        t[ECU_OP_PREPARE_CONNECT] = Slot<TEcuPrepareConnect, &TSimLink::PrepareConnect>();
        t[ECU_OP_WRITE_AT_ADDRESS] = Slot<TEcuWriteAtAddress, &TSimLink::WriteAtAddress>();
        t[ECU_OP_READ_CELL] = Slot<TEcuReadCell, &TSimLink::ReadCell>();
        t[ECU_OP_READ_AT_ADDRESS] = Slot<TEcuReadAtAddress, &TSimLink::ReadAtAddress>();
        return t;
    }();
    return table.data();
}

} // namespace
} // namespace SerQor

#define SERQOR_EXPORT extern "C" __attribute__((visibility("default")))

SERQOR_EXPORT TEcuLink* _CreateClassInstance(void)
{
    try {
        auto* sim = new SerQor::TSimLink(SerQor::Operations());
        return sim->Handle();
    } catch (...) {
        return nullptr;
    }
}

// A link still up goes down first, so the windows hear of it.
SERQOR_EXPORT void _DestroyClassInstance(TEcuLink* link)
{
    SerQor::TSimLink* sim = SerQor::TSimLink::FromHandle(link);
    if (!sim)
        return;
    try {
        sim->CloseLink();
    } catch (...) {
        // The object goes all the same.
    }
    delete sim;
}

SERQOR_EXPORT bool _GetDLLVersion(FILE_VERSION_DATA* version)
{
    if (!version)
        return false;
    try {
        std::string error;
        FILE_VERSION_DATA read{};
        if (!SerQor::TSimSettings::VersionFromEnvironment(read, error)) {
            std::fprintf(stderr, "SerQorDL: %s\n", error.c_str());
            return false;
        }
        *version = read;
        return true;
    } catch (...) {
        return false;
    }
}

// Not part of the link interface: how many calls carried the simulated
// latency so far, for benchmarks of the program's transfers.
SERQOR_EXPORT unsigned long SerQorSimDelayedCalls(void)
{
    return SerQor::TSimLink::DelayedCalls();
}
