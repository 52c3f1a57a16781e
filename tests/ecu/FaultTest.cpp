// Injected faults and latency.
#include "platform/DynamicLibrary.h"
#include "tests/ecu/SimLinkFixture.h"

#include "platform/HostWindows.h"

#include <chrono>
#include <functional>

namespace {

// Item code for an array item numbered 3 with 5 elements, which is the item the "read#3" fault
// targets.
constexpr int MapRow = ECU_CODE_ARRAY | 3 | (5 << ECU_CODE_COUNT_SHIFT);

// One fault setting, plus one operation it must fail with `error` and one it must leave working.
struct TFaultCase {
    const char* name;
    const char* faults;
    std::function<bool(TSimSession&)> failing;  // fails with `error`
    int error;
    std::function<bool(TSimSession&)> unaffected; // still succeeds

    friend void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.name; }
};

class TSimFaultTest : public TSimLinkTest, public ::testing::WithParamInterface<TFaultCase> {};

// Checks that the fault hits only its target. The failing call returns false with the expected
// code, another call still succeeds, and the link stays connected.
TEST_P(TSimFaultTest, InjectedFaultFailsOnlyItsTarget)
{
    const TFaultCase& c = GetParam();
    SetEnv("SERQOR_SIM_FAULTS", c.faults);
    ASSERT_TRUE(session_.Connect());
    EXPECT_FALSE(c.failing(session_));
    EXPECT_EQ(session_.Error(), c.error);
    EXPECT_TRUE(c.unaffected(session_)) << session_.Error();
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 1);
}

// Address faults are written "read@N" or "write@N", and item faults "read#N" or "write#N".
// "read@0xA3" is address 163 in hex, so a word read at 162 touches it while one at 161 does not.
// Entries may be separated by ';' or ',' with spaces around them. After a write fault the target
// keeps its old value, which reads as 0 at address 161 and at item 0.
INSTANTIATE_TEST_SUITE_P(
    Faults, TSimFaultTest,
    ::testing::Values(
        TFaultCase{"ReadAtAddress", "read@163", [](TSimSession& s) { return s.Peek(163) >= 0; }, ecReadFault,
                   [](TSimSession& s) { return s.Peek(164) >= 0 && s.Poke(163, 0x45); }},
        TFaultCase{"ReadWordTouchingAddress", "read@0xA3", [](TSimSession& s) { return s.Peek(162, ECU_CODE_WORD) >= 0; },
                   ecReadFault, [](TSimSession& s) { return s.Peek(161, ECU_CODE_WORD) >= 0; }},
        TFaultCase{"WriteAtAddress", "write@161", [](TSimSession& s) { return s.Poke(161, 8); }, ecWriteFault,
                   [](TSimSession& s) { return s.Peek(161) == 0 && s.Poke(162, 1); }},
        TFaultCase{"ReadOfItem", "read#3",
                   [](TSimSession& s) { int v[5]; return EcuLink::ReadItem(s.Link(), MapRow, v, 0); }, ecReadFault,
                   [](TSimSession& s) {
                       // Writing the row still works: its first element shows up at address 32,
                       // where item 3's row starts.
                       const int v[5] = {1, 2, 3, 4, 5};
                       return EcuLink::WriteRow(s.Link(), MapRow, v, 0) && s.Peek(32) == 1;
                   }},
        TFaultCase{"CellOfItem", "read#3",
                   [](TSimSession& s) { int v; return EcuLink::ReadCell(s.Link(), MapRow, &v, 1, 1); }, ecReadFault,
                   [](TSimSession& s) { int v; return EcuLink::ReadValue(s.Link(), 0, &v); }},
        TFaultCase{"WriteOfItem", "write#0", [](TSimSession& s) { return EcuLink::WriteValue(s.Link(), 0, 240); },
                   ecWriteFault, [](TSimSession& s) { int v = -1; return EcuLink::ReadValue(s.Link(), 0, &v) && v == 0; }},
        TFaultCase{"Packet", "packet", [](TSimSession& s) { return !s.Packet().empty(); }, ecReadFault,
                   [](TSimSession& s) { return s.Peek(163) == 0x44; }},
        TFaultCase{"SeveralEntries", " read@1 ; write#3,read@2  ", [](TSimSession& s) { return s.Peek(2) >= 0; },
                   ecReadFault, [](TSimSession& s) { return s.Peek(3) >= 0; }}),
    CaseName());

// An identification fault stops Connect at ReadIdentification, so CompleteConnect is refused and
// the link never reports connected.
TEST_F(TSimLinkTest, IdentificationFaultFailsTheConnect)
{
    SetEnv("SERQOR_SIM_FAULTS", "ident");
    EXPECT_FALSE(session_.Connect());
    EXPECT_EQ(session_.Error(), ecReadFault);
    EXPECT_EQ(EcuLink::CompleteConnect(session_.Link()), 0);
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 0);
}

TEST_F(TSimLinkTest, LinkDropsAfterTheGivenTransfers)
{
    // Records what is sent to the window registered as "TFormMain", where link state changes
    // arrive as WM_LINKSTATE.
    TMessageRecorder main;
    HostWindows::TRegistration registration("TFormMain", &main);
    // Transfers are counted after Connect. Peek, poke and packet are the three allowed, and the
    // link drops right after the third.
    SetEnv("SERQOR_SIM_FAULTS", "drop:3");
    ASSERT_TRUE(session_.Connect());
    EXPECT_GE(session_.Peek(163), 0);
    EXPECT_TRUE(session_.Poke(200, 1));
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 1);
    EXPECT_FALSE(session_.Packet().empty()) << "the third transfer still gets through";
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 0);
    // There are two messages: lParam 1 on connect, then lParam 0 on the drop.
    ASSERT_EQ(main.Of(WM_LINKSTATE).size(), 2u);
    EXPECT_EQ(main.Of(WM_LINKSTATE).back().lParam, 0);

    // Every transfer after the drop fails with ecLinkDropped until a new Connect.
    EXPECT_EQ(session_.Peek(163), -1);
    EXPECT_EQ(session_.Error(), ecLinkDropped);

    // A new connection starts counting again.
    ASSERT_TRUE(session_.Connect());
    // The byte poked before the drop survived it and reads back through the new connection.
    EXPECT_EQ(session_.Peek(200), 1);
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 1);
    EXPECT_EQ(main.Of(WM_LINKSTATE).back().lParam, 1);
}

TEST_F(TSimLinkTest, LatencyDelaysEveryTransfer)
{
    using Clock = std::chrono::steady_clock;
    SetEnv("SERQOR_SIM_LATENCY_MS", "40");
    const auto start = Clock::now();
    ASSERT_TRUE(session_.Connect());
    const auto connected = Clock::now();
    // Connect makes six calls, PrepareLink through CompleteConnect, and each is delayed by at
    // least 40 ms.
    EXPECT_GE(connected - start, std::chrono::milliseconds(6 * 40)) << "six connect steps";
    EXPECT_GE(session_.Peek(163), 0);
    EXPECT_TRUE(session_.Poke(200, 1));
    EXPECT_FALSE(session_.Packet().empty());
    // Peek, poke and packet add three more delays.
    EXPECT_GE(Clock::now() - connected, std::chrono::milliseconds(3 * 40));
}

TEST_F(TSimLinkTest, LatencySparesTheStateQueries)
{
    SetEnv("SERQOR_SIM_LATENCY_MS", "1");
    ASSERT_TRUE(session_.Connect());
    // The simulator counts the calls that carry its latency.
    TDynamicLibrary simulator;
    ASSERT_TRUE(simulator.Load("SerQorDL.dll")) << simulator.LastError();
    // The simulator exports a counter of delayed calls, which must not move while only state is
    // queried.
    const auto delayedCalls = simulator.Function<unsigned long (*)()>("SerQorSimDelayedCalls");
    ASSERT_NE(delayedCalls, nullptr);
    const unsigned long before = delayedCalls();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 1);
        // Port 4 is the one OpenLink was given in Connect.
        EXPECT_EQ(EcuLink::GetPort(session_.Link()), 4);
        EXPECT_EQ(session_.Error(), ecNone);
    }
    EXPECT_EQ(delayedCalls(), before);
    int value = 0;
    EXPECT_TRUE(EcuLink::ReadAtAddress(session_.Link(), 0, 163, &value));
    EXPECT_EQ(delayedCalls(), before + 1) << "a transfer carries the latency";
}

} // namespace
