// A link library for testing the loader: its version and exports are chosen
// at build time, and it records which operations were called.
#include "link/EcuLinkAbi.h"

#include <array>

#ifndef FAKE_MAJOR
#error "FAKE_MAJOR, FAKE_MINOR, FAKE_RELEASE and FAKE_BUILD name the version"
#endif

namespace {

// State lives in the loaded image, so it survives UnloadDll while any other handle keeps the
// library open and starts from zero on a fresh load.
struct FakeState {
    int connected = 0;
    int disconnectCalls = 0;
    int closeLinkCalls = 0;
    int destroyCalls = 0;
};

FakeState state;

int IsConnected(TEcuLink*) { return state.connected; }
void Disconnect(TEcuLink*)
{
    ++state.disconnectCalls;
    state.connected = 0;
}
void CloseLink(TEcuLink*) { ++state.closeLinkCalls; }

// Only the three slots the unload path uses are filled; every other operation slot stays null.
const std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> ops = [] {
    std::array<TEcuLinkOp, ECU_LINK_OP_COUNT> table{};
    table[ECU_OP_IS_CONNECTED] = reinterpret_cast<TEcuLinkOp>(&IsConnected);
    table[ECU_OP_DISCONNECT] = reinterpret_cast<TEcuLinkOp>(&Disconnect);
    table[ECU_OP_CLOSE_LINK] = reinterpret_cast<TEcuLinkOp>(&CloseLink);
    return table;
}();

TEcuLink link{ops.data()};

} // namespace

extern "C" {

// Every call returns the same static link.
__attribute__((visibility("default"))) TEcuLink* _CreateClassInstance(void)
{
    return &link;
}

#ifndef FAKE_NO_DESTROY
// Building with FAKE_NO_DESTROY drops this export, giving the loader a library with a missing
// export to refuse.
__attribute__((visibility("default"))) void _DestroyClassInstance(TEcuLink*)
{
    ++state.destroyCalls;
}
#endif

// Reports the build-time version; a null record is refused.
__attribute__((visibility("default"))) bool _GetDLLVersion(FILE_VERSION_DATA* v)
{
    if (!v)
        return false;
    *v = {FAKE_MAJOR, FAKE_MINOR, FAKE_RELEASE, FAKE_BUILD};
    return true;
}

// Test hooks, reached with dlsym on the same library.
__attribute__((visibility("default"))) void FakeLinkSetConnected(int connected)
{
    state.connected = connected;
}
__attribute__((visibility("default"))) const int* FakeLinkCounters(void)
{
    // One static array is refilled on each call, in the order disconnect, close link, destroy,
    // which FakeLinkProbe's indexes follow.
    static int counters[3];
    counters[0] = state.disconnectCalls;
    counters[1] = state.closeLinkCalls;
    counters[2] = state.destroyCalls;
    return counters;
}
}
