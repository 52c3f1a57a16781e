// The refresh pass against the simulated ECU: the live packet and array items
// as the library serves them, its faults and a dropped link.
#include "link/TDataRefresher.h"
#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"
#include "tests/ecu/SimLinkFixture.h"
#include "tests/link/RefreshSubscribers.h"

#include <memory>
#include <ostream>

namespace {

// The packet code as the simulated ECU defines it.
constexpr int PacketCode = ECU_CODE_PACKET;

class RefresherSimulatorTest : public TSimLinkTest {
protected:
    void SetUp() override
    {
        TSimLinkTest::SetUp();
        // The engine model stands still, so that every read gives one packet.
        SetEnv("SERQOR_SIM_TIME_MS", "5000");
    }
    // The refresher goes first, while the manual clock is still set; then the clock is unset and
    // the simulated link torn down.
    void TearDown() override
    {
        refresher_.reset();
        SetClock(nullptr);
        TSimLinkTest::TearDown();
    }

    // Connects, and makes a refresher on the link, enabled, on a clock the
    // test moves.
    void Start()
    {
        ASSERT_TRUE(session_.Connect());
        SetClock(&clock_);
        refresher_ = std::make_unique<TDataRefresher>(nullptr);
        refresher_->SetConnection(&session_.Connection());
        refresher_->SetEnabled(true);
    }
    // Runs one refresh pass at once on the test's thread, so a test controls exactly when reads
    // and deliveries happen.
    void Pass() { refresher_->Worker().RefreshPass(); }

    // The clock starts at 100000 and moves only when a test advances or sets it.
    TManualClock clock_{100000};
    std::unique_ptr<TDataRefresher> refresher_;
};

// Both subscribers hang on one packet element, so a single read serves both from one buffer.
TEST_F(RefresherSimulatorTest, PacketReachesItsSubscribersAsTheLibraryReadsIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TFakeParameter live;
    TFakeControl bar;
    ASSERT_TRUE(refresher_->AddRefresh(&live, 100, PacketCode, -1));
    ASSERT_TRUE(refresher_->AddRefresh(&bar, 100, PacketCode, -1));
    Pass();
    const auto expected = session_.Packet();
    ASSERT_EQ(expected.size(), 9u);
    ASSERT_EQ(live.deliveries.size(), 1u);
    ASSERT_EQ(bar.deliveries.size(), 1u);
    EXPECT_EQ(live.deliveries[0].firstWord, 9) << "the length word as the library left it";
    // The buffer starts with the 4-byte length word; the packet's bytes follow it.
    const auto* bytes = reinterpret_cast<const unsigned char*>(live.deliveries[0].buffer) + 4;
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 9), expected);
    EXPECT_EQ(bar.deliveries[0].buffer, live.deliveries[0].buffer) << "one read for both";
}

// One item: its data code and index for AddRefresh, where in the simulated EEPROM its values
// start, and how many follow.
struct SimItemCase {
    const char* name;
    int dataCode;
    int index;
    int firstAddress; // of the values read, in the EEPROM
    int count;
};

void PrintTo(const SimItemCase& c, std::ostream* os)
{
    *os << c.name;
}

// Sets the array bit, puts the element count above ECU_CODE_COUNT_SHIFT and keeps the serial in
// the low bits.
constexpr int Array(int count, int serial)
{
    return static_cast<int>(ECU_CODE_ARRAY) | (count << ECU_CODE_COUNT_SHIFT) | serial;
}

class RefresherSimulatorItemTest : public RefresherSimulatorTest,
                                   public testing::WithParamInterface<SimItemCase> {};

TEST_P(RefresherSimulatorItemTest, ItemIsReadByItsCodeAndIndex)
{
    const SimItemCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    TFakeControl control;
    ASSERT_TRUE(refresher_->AddRefresh(&control, 100, c.dataCode, c.index));
    Pass();
    ASSERT_EQ(control.deliveries.size(), 1u) << "error " << session_.Error();
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(control.deliveries[0].buffer[i], session_.Peek(c.firstAddress + i)) << "value " << i;
}

// Row 2 of a five-wide array starts 2 * 5 after address 32, at 42. Element 7 of serial 3 is at 32
// + 7, and row 1 without the array bit is at 32 + 5.
INSTANTIATE_TEST_SUITE_P(Items, RefresherSimulatorItemTest,
                         testing::Values(SimItemCase{"SpeedAxis", Array(5, 1), -1, 16, 5},
                                         SimItemCase{"MapRow", Array(5, 3), 2, 32 + 2 * 5, 5},
                                         SimItemCase{"MapElement", 3, 7, 32 + 7, 1},
                                         // A row item as a map's row vector reads it: the
                                         // library fills the whole row.
                                         SimItemCase{"MapRowWithoutArrayBit", (5 << ECU_CODE_COUNT_SHIFT) | 3, 1,
                                                     32 + 5, 5},
                                         SimItemCase{"CommandByte", 0, -1, 160, 1}),
                         CaseName());

// With the packet fault set, packet reads fail, so nothing is delivered over two passes and the
// session reports ecReadFault.
TEST_F(RefresherSimulatorTest, FailingPacketDeliversNothingAndStaysDue)
{
    SetEnv("SERQOR_SIM_FAULTS", "packet");
    ASSERT_NO_FATAL_FAILURE(Start());
    TFakeParameter live;
    ASSERT_TRUE(refresher_->AddRefresh(&live, 100, PacketCode, -1));
    Pass();
    Pass();
    EXPECT_TRUE(live.deliveries.empty());
    EXPECT_EQ(session_.Error(), ecReadFault);
}

// With the drop fault the first pass still delivers. After 1000 ticks the next pass delivers
// nothing and the library reports the link down.
TEST_F(RefresherSimulatorTest, DroppedLinkEndsTheDeliveries)
{
    SetEnv("SERQOR_SIM_FAULTS", "drop:1");
    ASSERT_NO_FATAL_FAILURE(Start());
    TFakeParameter live;
    ASSERT_TRUE(refresher_->AddRefresh(&live, 100, PacketCode, -1));
    Pass();
    EXPECT_EQ(live.deliveries.size(), 1u);
    clock_.Advance(1000);
    Pass();
    EXPECT_EQ(live.deliveries.size(), 1u);
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 0);
}

// Here the refresher's own worker runs, not Pass. RunUntil serves the main-thread queue until
// three deliveries arrive or the 10000 limit passes, and each delivery must have run on this
// thread.
TEST_F(RefresherSimulatorTest, WorkerBringsPacketsToTheMainThread)
{
    ASSERT_TRUE(session_.Connect());
    TDataRefresher refresher(nullptr);
    refresher.SetConnection(&session_.Connection());
    TFakeParameter live;
    ASSERT_TRUE(refresher.AddRefresh(&live, 20, PacketCode, -1));
    refresher.SetEnabled(true);
    EXPECT_TRUE(MainThreadQueue().RunUntil([&] { return live.deliveries.size() >= 3; }, 10000));
    for (const TDelivery& d : live.deliveries)
        EXPECT_EQ(d.thread, std::this_thread::get_id());
}

} // namespace
