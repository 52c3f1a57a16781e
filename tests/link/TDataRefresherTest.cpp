// The refresh pass, run directly on a clock the tests move.
#include "tests/link/RefreshSubscribers.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"
#include "tests/link/fakes/LiveLinkState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>

namespace {

// Codes for the fake library: two plain values and a packet. ArrayCode builds an array code the
// same way the simulator tests do.
constexpr int ValueCode = 0x05;
constexpr int OtherValueCode = 0x06;
constexpr int PacketCode = 0x800;
constexpr int ArrayCode(int count, int serial)
{
    return static_cast<int>(ECU_CODE_ARRAY) | (count << ECU_CODE_COUNT_SHIFT) | serial;
}

// Each test runs against the LiveLink fake. probe_ loads it only to reach its shared state, which
// the test resets and sets before the connection loads the same library, so the counters seen are
// those of the connection's reads.
class RefresherPassTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock_);
        ASSERT_TRUE(probe_.Load("LiveLink.dll")) << probe_.LastError();
        link_ = probe_.Function<TLiveLinkStateOf>(LIVE_LINK_STATE_EXPORT)();
        *link_ = LiveLinkState{};
        link_->connected = 1;
        link_->value = 40;
        // 40 is the first value the fake returns, and 16 is how many packet bytes it fills.
        link_->packetBytes = 16;
        connection_.SetDllName("LiveLink.dll");
        ASSERT_TRUE(connection_.LoadDll()) << connection_.LoadError();
        refresher_ = std::make_unique<TDataRefresher>(nullptr);
        refresher_->SetConnection(&connection_);
        refresher_->SetEnabled(true);
    }
    void TearDown() override
    {
        refresher_.reset();
        SetClock(nullptr);
    }
    // One pass run directly, so each test decides when reads happen.
    void Pass() { refresher_->Worker().RefreshPass(); }

    TManualClock clock_{100000};
    TDynamicLibrary probe_;
    LiveLinkState* link_ = nullptr;
    TQorConnection connection_{nullptr};
    std::unique_ptr<TDataRefresher> refresher_;
};

// A new subscription is due at once, whatever its interval. A control is handed lParam 0 and the
// value read by one value call.
TEST_F(RefresherPassTest, NewSubscriptionIsDeliveredOnTheFirstPass)
{
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 1000, ValueCode, -1));
    Pass();
    ASSERT_EQ(control.deliveries.size(), 1u);
    EXPECT_EQ(control.deliveries[0].firstWord, 40);
    EXPECT_EQ(control.deliveries[0].lParam, 0);
    EXPECT_EQ(link_->readValueCalls, 1);
    EXPECT_EQ(link_->lastCode, ValueCode);
}

// The plain component is neither a control nor a parameter, so its item is still read but it is
// handed nothing. After 50 ticks neither element is due at 100, so the read count stays at 2.
TEST_F(RefresherPassTest, ParametersGetUpdateDataAndOtherComponentsAreSkipped)
{
    TFakeParameter parameter;
    TComponent plain(nullptr);
    ASSERT_TRUE(refresher_->AddRefresh(&parameter, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&plain, 100, OtherValueCode, -1));
    Pass();
    ASSERT_EQ(parameter.deliveries.size(), 1u);
    EXPECT_EQ(parameter.deliveries[0].firstWord, 40);
    EXPECT_EQ(link_->reads, 2) << "the plain component's item is read all the same";
    clock_.Advance(50);
    Pass();
    EXPECT_EQ(link_->reads, 2) << "and its last delivery is advanced";
}

// Both targets share the element for ValueCode and index -1. The first pass reads once for both;
// at +101 only fast is past 100. At +1001, fast is 900 past its last delivery and slow 1001 past
// its 1000, so one read serves both.
TEST_F(RefresherPassTest, TwoSubscribersShareOneElementAndOneRead)
{
    TFakeControl fast;
    TFakeControl slow;
    ASSERT_TRUE(refresher_->AddRefresh(&fast, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&slow, 1000, ValueCode, -1));
    EXPECT_EQ(refresher_->Worker().ElementCount(), 1);
    EXPECT_EQ(refresher_->Worker().TargetCount(ValueCode, -1), 2);

    Pass();
    EXPECT_EQ(link_->reads, 1);
    ASSERT_EQ(fast.deliveries.size(), 1u);
    ASSERT_EQ(slow.deliveries.size(), 1u);
    EXPECT_EQ(fast.deliveries[0].buffer, slow.deliveries[0].buffer);

    clock_.Advance(101);
    Pass();
    EXPECT_EQ(link_->reads, 2);
    EXPECT_EQ(fast.deliveries.size(), 2u);
    EXPECT_EQ(slow.deliveries.size(), 1u);

    clock_.Advance(900);
    Pass();
    EXPECT_EQ(link_->reads, 3) << "both due: one read serves both";
    EXPECT_EQ(fast.deliveries.size(), 3u);
    EXPECT_EQ(slow.deliveries.size(), 2u);
}

// Due means the elapsed time is greater than the interval: 100 of 100 is not due, 101 is.
TEST_F(RefresherPassTest, IntervalMustHaveRunOutStrictly)
{
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, ValueCode, -1));
    Pass();
    clock_.Advance(100);
    Pass();
    EXPECT_EQ(control.deliveries.size(), 1u);
    clock_.Advance(1);
    Pass();
    EXPECT_EQ(control.deliveries.size(), 2u);
}

// Adding the same target, code and index again replaces its interval and makes it due at once; 51
// ticks later it is due again at 50.
TEST_F(RefresherPassTest, AddingAgainChangesTheIntervalWithoutASecondTarget)
{
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 1000, ValueCode, -1));
    Pass();
    ASSERT_TRUE(refresher_->AddRefresh(&control, 50, ValueCode, -1));
    EXPECT_EQ(refresher_->Worker().TargetCount(ValueCode, -1), 1);
    Pass();
    EXPECT_EQ(control.deliveries.size(), 2u) << "due at once";
    clock_.Advance(51);
    Pass();
    EXPECT_EQ(control.deliveries.size(), 3u) << "at the new interval";
}

// Re-adding keeps the suspension, and an element whose only target is suspended is not read at
// all.
TEST_F(RefresherPassTest, AddingAgainKeepsASuspendedTargetSuspended)
{
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 1000, ValueCode, -1));
    refresher_->SuspendRefresh(&control, ValueCode, -1);
    ASSERT_TRUE(refresher_->AddRefresh(&control, 50, ValueCode, -1));
    Pass();
    EXPECT_TRUE(control.deliveries.empty());
    EXPECT_EQ(link_->reads, 0);
}

// Intervals below 1 and a null target are refused without creating an element; 1 is the smallest
// interval accepted.
TEST_F(RefresherPassTest, IntervalBelowOneOrNoSubscriberIsRefused)
{
    TFakeControl control;
    EXPECT_FALSE(refresher_->AddRefresh(&control, 0, ValueCode, -1));
    EXPECT_FALSE(refresher_->AddRefresh(&control, -5, ValueCode, -1));
    EXPECT_FALSE(refresher_->AddRefresh(nullptr, 100, ValueCode, -1));
    EXPECT_EQ(refresher_->Worker().ElementCount(), 0);
    EXPECT_TRUE(refresher_->AddRefresh(&control, 1, ValueCode, -1));
}

// Removal matches target, code and index together, so a stranger, another code, or index 0 instead
// of -1 removes nothing. The element goes with its last target, and then the pass reads nothing.
TEST_F(RefresherPassTest, RemovingTheLastSubscriberDeletesTheElement)
{
    TFakeControl first;
    TFakeControl second;
    TFakeControl stranger;
    ASSERT_TRUE(refresher_->AddRefresh(&first, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&second, 100, ValueCode, -1));
    refresher_->RemoveRefresh(&stranger, ValueCode, -1);
    refresher_->RemoveRefresh(&first, OtherValueCode, -1);
    refresher_->RemoveRefresh(&first, ValueCode, 0);
    EXPECT_EQ(refresher_->Worker().TargetCount(ValueCode, -1), 2) << "nothing matched";

    refresher_->RemoveRefresh(&first, ValueCode, -1);
    EXPECT_EQ(refresher_->Worker().ElementCount(), 1);
    refresher_->RemoveRefresh(&second, ValueCode, -1);
    EXPECT_EQ(refresher_->Worker().ElementCount(), 0);
    Pass();
    EXPECT_EQ(link_->reads, 0);
    EXPECT_TRUE(first.deliveries.empty());
}

// RemoveAll drops every element, here two for one control.
TEST_F(RefresherPassTest, RemoveAllEmptiesTheList)
{
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, PacketCode, -1));
    refresher_->RemoveAll();
    EXPECT_EQ(refresher_->Worker().ElementCount(), 0);
    Pass();
    EXPECT_EQ(link_->reads, 0);
}

// failReads 1 fails only the first read. The first due target gets no delivery, so the second
// tries the read again and is served. On the next pass, with no time moved, only the first is
// still due, and one more read serves it.
TEST_F(RefresherPassTest, FailedReadLeavesTheTargetsDue)
{
    TFakeControl first;
    TFakeControl second;
    ASSERT_TRUE(refresher_->AddRefresh(&first, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&second, 100, ValueCode, -1));
    link_->failReads = 1;
    Pass();
    EXPECT_EQ(link_->reads, 2) << "the next due subscriber tries the read again";
    EXPECT_TRUE(first.deliveries.empty());
    EXPECT_EQ(second.deliveries.size(), 1u);

    Pass();
    EXPECT_EQ(link_->reads, 3);
    EXPECT_EQ(first.deliveries.size(), 1u) << "still due on the next pass";
    EXPECT_EQ(second.deliveries.size(), 1u);
}

// Three reads fail over three passes while the target stays due; the read on the fourth pass
// succeeds.
TEST_F(RefresherPassTest, FailingReadsDeliverNothing)
{
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, ValueCode, -1));
    link_->failReads = 3;
    Pass();
    Pass();
    Pass();
    EXPECT_TRUE(control.deliveries.empty());
    Pass();
    EXPECT_EQ(control.deliveries.size(), 1u);
}

// A suspended target stays counted but gets nothing. On resume, 500 ticks have passed against its
// 100, so it is due at once.
TEST_F(RefresherPassTest, SuspendedSubscriptionStaysAndResumesDue)
{
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, ValueCode, -1));
    Pass();
    refresher_->SuspendRefresh(&control, ValueCode, -1);
    clock_.Advance(500);
    Pass();
    EXPECT_EQ(control.deliveries.size(), 1u);
    EXPECT_EQ(refresher_->Worker().TargetCount(ValueCode, -1), 1);
    refresher_->ResumeRefresh(&control, ValueCode, -1);
    Pass();
    EXPECT_EQ(control.deliveries.size(), 2u) << "its interval ran out meanwhile";
}

// The packet call is entered with the length word set to the buffer's capacity in words. The fake
// then fills 16 bytes after that word, counting up from 40, so byte 4 + 15 is 55.
TEST_F(RefresherPassTest, PacketIsReadWithItsLengthWordFirst)
{
    TFakeParameter parameter;
    ASSERT_TRUE(refresher_->AddRefresh(&parameter, 100, PacketCode, -1));
    Pass();
    EXPECT_EQ(link_->readPacketCalls, 1);
    EXPECT_EQ(link_->lengthOnEntry, ECU_PACKET_CAPACITY_WORDS);
    ASSERT_EQ(parameter.deliveries.size(), 1u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(parameter.deliveries[0].buffer);
    EXPECT_EQ(bytes[4], 40);
    EXPECT_EQ(bytes[4 + 15], 55);
}

// readValueCalls and readItemCalls are the number of calls of each kind that one pass should make.
struct ReadCase {
    const char* name;
    int dataCode;
    int index;
    int readValueCalls;
    int readItemCalls;
    int words; // filled by the library, checked in the delivered buffer
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefresherReadTest : public RefresherPassTest, public testing::WithParamInterface<ReadCase> {};

// In these cases index -1 goes through the value call, and indexes 3 and 2 through the item call;
// the delivered words count up from 40.
TEST_P(RefresherReadTest, ReadsTheItemByItsCodeAndIndex)
{
    const ReadCase& c = GetParam();
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, c.dataCode, c.index));
    Pass();
    EXPECT_EQ(link_->readValueCalls, c.readValueCalls);
    EXPECT_EQ(link_->readItemCalls, c.readItemCalls);
    EXPECT_EQ(link_->lastCode, c.dataCode);
    EXPECT_EQ(link_->lastIndex, c.index);
    ASSERT_EQ(control.deliveries.size(), 1u);
    for (int i = 0; i < c.words; ++i)
        EXPECT_EQ(control.deliveries[0].buffer[i], 40 + i) << "word " << i;
}

// An array's element count comes from its code: ArrayCode(8, 9) fills 8 words, and row 2 of
// ArrayCode(16, 9) fills 16.
INSTANTIATE_TEST_SUITE_P(
    Items, RefresherReadTest,
    testing::Values(ReadCase{"Value", ValueCode, -1, 1, 0, 1},
                    ReadCase{"Element", ValueCode, 3, 0, 1, 1},
                    ReadCase{"WholeArray", ArrayCode(8, 9), -1, 1, 0, 8},
                    ReadCase{"MatrixRow", ArrayCode(16, 9), 2, 0, 1, 16},
                    // More elements than the usual 64 words: the buffer grows.
                    ReadCase{"LongArray", ArrayCode(200, 9), -1, 1, 0, 200}),
    [](const auto& p) { return std::string(p.param.name); });

// Each case breaks one condition for reading: refreshing disabled, no connection, library not
// loaded, or the fake reporting no link.
struct IdleCase {
    const char* name;
    bool enabled;
    bool withConnection;
    bool loaded;
    int connected;
};

void PrintTo(const IdleCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefresherIdleTest : public RefresherPassTest, public testing::WithParamInterface<IdleCase> {};

// The condition is set after the subscription is added, so a due target exists and only the
// condition stops the read.
TEST_P(RefresherIdleTest, PassReadsNothing)
{
    const IdleCase& c = GetParam();
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, ValueCode, -1));
    refresher_->SetEnabled(c.enabled);
    if (!c.withConnection)
        refresher_->SetConnection(nullptr);
    if (!c.loaded)
        connection_.UnloadDll();
    link_->connected = c.connected;
    Pass();
    EXPECT_EQ(link_->reads, 0);
    EXPECT_TRUE(control.deliveries.empty());
}

INSTANTIATE_TEST_SUITE_P(Conditions, RefresherIdleTest,
                         testing::Values(IdleCase{"Disabled", false, true, true, 1},
                                         IdleCase{"NoConnection", true, false, true, 1},
                                         IdleCase{"NotLoaded", true, true, false, 1},
                                         IdleCase{"NotConnected", true, true, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A target delivered at deliveredAt is checked again at now, with ticks as 32-bit unsigned counts.
struct WrapCase {
    const char* name;
    std::uint32_t deliveredAt;
    std::uint32_t now;
    int interval;
    bool due;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefresherTickWrapTest : public RefresherPassTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(RefresherTickWrapTest, DueByElapsedTime)
{
    const WrapCase& c = GetParam();
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, c.interval, ValueCode, -1));
    clock_.Set(c.deliveredAt);
    Pass();
    clock_.Set(c.now);
    Pass();
    EXPECT_EQ(control.deliveries.size(), c.due ? 2u : 1u);
}

// Elapsed time is now minus deliveredAt modulo 2^32: 0x10 - 0xFFFFFF00 is 0x110, or 272 ticks,
// past 100 but not 1000. 0xFFFFFFF8 - 0xFFFFFFF0 is 8, and 5101 - 5000 is 101, past 100.
INSTANTIATE_TEST_SUITE_P(
    Ticks, RefresherTickWrapTest,
    testing::Values(WrapCase{"RunOutAcrossTheWrap", 0xFFFFFF00u, 0x10u, 100, true},
                    WrapCase{"NotYetAcrossTheWrap", 0xFFFFFF00u, 0x10u, 1000, false},
                    WrapCase{"NotYetBeforeTheWrap", 0xFFFFFFF0u, 0xFFFFFFF8u, 1000, false},
                    WrapCase{"RunOutWithoutWrap", 5000u, 5101u, 100, true}),
    [](const auto& p) { return std::string(p.param.name); });

// During first's delivery, the handler removes second and itself from the element being served and
// empties OtherValueCode's element, then adds other to ValueCode. Second gets nothing, while
// other, due at once, is served from the same single read, leaving one element with one target.
TEST_F(RefresherPassTest, HandlerMayRemoveSubscriptionsDuringThePass)
{
    TFakeControl first;
    TFakeControl second;
    TFakeControl other;
    ASSERT_TRUE(refresher_->AddRefresh(&first, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&second, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&other, 100, OtherValueCode, -1));
    first.onDelivery = [&] {
        refresher_->RemoveRefresh(&second, ValueCode, -1);
        refresher_->RemoveRefresh(&first, ValueCode, -1);
        refresher_->RemoveRefresh(&other, OtherValueCode, -1);
        EXPECT_TRUE(refresher_->AddRefresh(&other, 100, ValueCode, -1));
    };
    Pass();
    EXPECT_EQ(first.deliveries.size(), 1u);
    EXPECT_TRUE(second.deliveries.empty());
    EXPECT_EQ(other.deliveries.size(), 1u) << "added during the pass, due at once";
    EXPECT_EQ(link_->reads, 1);
    EXPECT_EQ(refresher_->Worker().ElementCount(), 1);
    EXPECT_EQ(refresher_->Worker().TargetCount(ValueCode, -1), 1);
}

// Second's element is gone before its turn, so it is never read or served.
TEST_F(RefresherPassTest, HandlerMayEmptyTheListDuringThePass)
{
    TFakeControl first;
    TFakeControl second;
    ASSERT_TRUE(refresher_->AddRefresh(&first, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&second, 100, OtherValueCode, -1));
    first.onDelivery = [&] { refresher_->RemoveAll(); };
    Pass();
    EXPECT_TRUE(second.deliveries.empty());
    EXPECT_EQ(refresher_->Worker().ElementCount(), 0);
}

// Once the handler unloads the library, the read for OtherValueCode fails and second gets nothing.
TEST_F(RefresherPassTest, HandlerUnloadingTheLibraryFailsTheRemainingReads)
{
    TFakeControl first;
    TFakeControl second;
    ASSERT_TRUE(refresher_->AddRefresh(&first, 100, ValueCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&second, 100, OtherValueCode, -1));
    first.onDelivery = [&] { connection_.UnloadDll(); };
    Pass();
    EXPECT_EQ(first.deliveries.size(), 1u);
    EXPECT_TRUE(second.deliveries.empty());
}

// Destroying the connection clears the refresher's reference to it, so the pass finds no
// connection and reads nothing.
TEST_F(RefresherPassTest, DestroyedConnectionIsForgotten)
{
    auto connection = std::make_unique<TQorConnection>(nullptr);
    refresher_->SetConnection(connection.get());
    EXPECT_EQ(refresher_->Connection(), connection.get());
    connection.reset();
    EXPECT_EQ(refresher_->Connection(), nullptr);
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, ValueCode, -1));
    Pass();
    EXPECT_TRUE(control.deliveries.empty());
}

// SleepTime starts at 20 and Priority at tpNormal; sleep times below 1 are ignored and the
// previous value is kept.
TEST_F(RefresherPassTest, SettingsKeepTheirLastValidValue)
{
    EXPECT_EQ(refresher_->SleepTime(), 20);
    EXPECT_EQ(refresher_->Priority(), tpNormal);
    refresher_->SetSleepTime(0);
    refresher_->SetSleepTime(-3);
    EXPECT_EQ(refresher_->SleepTime(), 20);
    refresher_->SetSleepTime(5);
    EXPECT_EQ(refresher_->SleepTime(), 5);
    refresher_->SetPriority(tpLower);
    EXPECT_EQ(refresher_->Priority(), tpLower);
}

} // namespace
