// A link library whose only answer is the port it reports: the value of
// APP_FAKE_PORT (0 when unset).
#include "link/EcuLinkAbi.h"

#include <array>
#include <cstdlib>

namespace {

int GetPort(TEcuLink*)
{
    const char* port = std::getenv("APP_FAKE_PORT");
    // atoi gives 0 for a value that is not a number, the same as when the variable is unset.
    return port ? std::atoi(port) : 0;
}

int IsConnected(TEcuLink*)
{
    return 1;
}

void Disconnect(TEcuLink*)
{
}

// The table is indexed by operation id. Each function is cast to the common op type, and every
// operation not set here stays null.
const std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> ops = [] {
    std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> table{};
    table[ECU_OP_GET_PORT] = reinterpret_cast<TEcuLinkOp>(&GetPort);
    table[ECU_OP_IS_CONNECTED] = reinterpret_cast<TEcuLinkOp>(&IsConnected);
    table[ECU_OP_DISCONNECT] = reinterpret_cast<TEcuLinkOp>(&Disconnect);
    return table;
}();

// This single static link is what every create call returns, which is why destroy has nothing to
// free.
TEcuLink link{ops.data()};

} // namespace

extern "C" {

__attribute__((visibility("default"))) TEcuLink* _CreateClassInstance(void)
{
    return &link;
}

__attribute__((visibility("default"))) void _DestroyClassInstance(TEcuLink*)
{
}

__attribute__((visibility("default"))) bool _GetDLLVersion(FILE_VERSION_DATA* v)
{
    if (!v)
        return false;
    *v = {4, 9, 3, 0};
    return true;
}
}
