// The refresher with its worker running for real on the steady clock.
#include "tests/link/RefreshSubscribers.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "platform/DynamicLibrary.h"
#include "platform/MainThreadQueue.h"
#include "tests/link/fakes/LiveLinkState.h"
#include "tests/support/TWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The read code every subscription here asks for; LiveLink answers any code with the value SetUp
// stores.
constexpr int ValueCode = 0x05;
// Bounds a wait that normally takes a few milliseconds.
constexpr std::uint32_t Patience = 10000;

class RefreshWorkerTest : public testing::Test {
protected:
    // The probe opens LiveLink first to reach its shared state. It resets the state, marks the
    // link connected and sets the value 7 before the connection loads the same library, so every
    // read the refresher makes sees these answers.
    void SetUp() override
    {
        ASSERT_TRUE(probe_.Load("LiveLink.dll")) << probe_.LastError();
        link_ = probe_.Function<TLiveLinkStateOf>(LIVE_LINK_STATE_EXPORT)();
        *link_ = LiveLinkState{};
        link_->connected = 1;
        link_->value = 7;
        connection_.SetDllName("LiveLink.dll");
        ASSERT_TRUE(connection_.LoadDll()) << connection_.LoadError();
    }

    // The refresher starts disabled; a sleep time of 1 makes the worker wake as often as it can,
    // which the race cases need.
    std::unique_ptr<TDataRefresher> MakeRefresher(int sleepTime)
    {
        auto refresher = std::make_unique<TDataRefresher>(nullptr);
        refresher->SetConnection(&connection_);
        refresher->SetSleepTime(sleepTime);
        return refresher;
    }

    // Runs main-thread work until done holds, giving up after Patience; false means the condition
    // never came true.
    static bool RunUntil(const std::function<bool()>& done)
    {
        return MainThreadQueue().RunUntil(done, Patience);
    }

    TDynamicLibrary probe_;
    LiveLinkState* link_ = nullptr;
    TQorConnection connection_{nullptr};
};

TEST_F(RefreshWorkerTest, PassesRunOnTheMainThread)
{
    auto refresher = MakeRefresher(TDataRefresher::DefaultSleepTime);
    TFakeControl control;
    // The second argument is the refresh interval; 1 makes the value due on almost every wake.
    ASSERT_TRUE(refresher->AddRefresh(&control, 1, ValueCode, -1));
    refresher->SetEnabled(true);
    // Each delivery records the thread it ran on, so three deliveries all on the test's thread
    // show passes are handed to the main thread rather than run on the worker. Each carries 7 from
    // the link state.
    ASSERT_TRUE(RunUntil([&] { return control.deliveries.size() >= 3; }));
    for (const TDelivery& d : control.deliveries) {
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        EXPECT_EQ(d.firstWord, 7);
    }
}

TEST_F(RefreshWorkerTest, EnabledReadsFalseOnceTheWorkerIsSuspended)
{
    auto refresher = MakeRefresher(1);
    TFakeControl control;
    ASSERT_TRUE(refresher->AddRefresh(&control, 1, ValueCode, -1));
    // A refresher that was never enabled has not woken its worker at all.
    EXPECT_FALSE(refresher->Enabled()) << "a new refresher is disabled";
    EXPECT_EQ(refresher->Worker().WakeUps(), 0u);

    refresher->SetEnabled(true);
    EXPECT_TRUE(refresher->Enabled());
    ASSERT_TRUE(RunUntil([&] { return !control.deliveries.empty(); }));

    refresher->SetEnabled(false);
    // Whether the worker is sleeping or waiting for a pass, reading Enabled
    // lets it get to its suspension.
    EXPECT_TRUE(RunUntil([&] { return !refresher->Enabled(); }));

    // Enabled reads true at once after re-enabling, and deliveries resume past the count taken
    // here.
    refresher->SetEnabled(true);
    EXPECT_TRUE(refresher->Enabled());
    const std::size_t before = control.deliveries.size();
    EXPECT_TRUE(RunUntil([&] { return control.deliveries.size() > before; }));
}

TEST_F(RefreshWorkerTest, SuspendedWorkerNeitherWakesNorReads)
{
    auto refresher = MakeRefresher(1);
    TFakeControl control;
    ASSERT_TRUE(refresher->AddRefresh(&control, 1, ValueCode, -1));
    refresher->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return !control.deliveries.empty(); }));
    refresher->SetEnabled(false);
    ASSERT_TRUE(RunUntil([&] { return !refresher->Enabled(); }));

    // These snapshots are taken once the worker is suspended; the idle run below must leave all
    // three unchanged.
    const std::uint64_t wakeUps = refresher->Worker().WakeUps();
    const int reads = link_->reads;
    const std::size_t deliveries = control.deliveries.size();
    // Fifty sleep periods' worth of main-thread processing.
    EXPECT_FALSE(MainThreadQueue().RunUntil([] { return false; }, 50));
    EXPECT_EQ(refresher->Worker().WakeUps(), wakeUps);
    EXPECT_EQ(link_->reads, reads);
    EXPECT_EQ(control.deliveries.size(), deliveries);
}

TEST_F(RefreshWorkerTest, WakeUpsWithNothingDueLeaveTheMainThreadAlone)
{
    auto refresher = MakeRefresher(1);
    TFakeControl control;
    // An interval of 400 leaves nothing due for a while after the first delivery, so the worker
    // wakes repeatedly with no pass to hand over.
    ASSERT_TRUE(refresher->AddRefresh(&control, 400, ValueCode, -1));
    refresher->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return !control.deliveries.empty(); }));

    std::atomic<int> posts = 0;
    // Posts are counted atomically because the worker posts from its own thread.
    MainThreadQueue().SetPostHook([&posts] { ++posts; });
    const std::uint64_t wakeUps = refresher->Worker().WakeUps();
    EXPECT_FALSE(MainThreadQueue().RunUntil([] { return false; }, 150));
    const int idlePosts = posts.load();
    MainThreadQueue().SetPostHook(nullptr);
    // More than ten wakes in the idle run, with no post and still one delivery, shows due-checking
    // happens on the worker before anything reaches the main thread.
    EXPECT_GT(refresher->Worker().WakeUps(), wakeUps + 10) << "the worker kept waking";
    EXPECT_EQ(idlePosts, 0) << "but handed no pass over";
    EXPECT_EQ(control.deliveries.size(), 1u);
    // Once the interval has run out the value comes as before.
    EXPECT_TRUE(RunUntil([&] { return control.deliveries.size() >= 2; }));
}

// The point in the refresher's life at which each end case destroys it.
enum class TEndState {
    Fresh,           // never enabled
    Enabled,         // sleeping, or waiting for a pass nobody ran
    AfterPasses,     // passes have run
    Disabling,       // about to suspend itself
    DisabledPending, // disabled while a pass waits
};

struct EndCase {
    const char* name;
    TEndState state;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefreshWorkerEndTest : public RefreshWorkerTest, public testing::WithParamInterface<EndCase> {};

TEST_P(RefreshWorkerEndTest, DestructionEndsTheWorkerPromptly)
{
    // The watchdog fails the case if destruction hangs, with the state name in its message.
    TWatchdog watchdog(60s, std::string("destroying a refresher: ") + GetParam().name);
    TFakeControl control;
    // Three hundred rounds, each giving the worker 0, 1 or 2 units of main-thread time before the
    // reset, vary where destruction catches it.
    for (int i = 0; i < 300; ++i) {
        auto refresher = MakeRefresher(1);
        ASSERT_TRUE(refresher->AddRefresh(&control, 1, ValueCode, -1));
        const std::size_t before = control.deliveries.size();
        switch (GetParam().state) {
        case TEndState::Fresh:
            break;
        case TEndState::Enabled:
            refresher->SetEnabled(true);
            break;
        case TEndState::AfterPasses:
            refresher->SetEnabled(true);
            ASSERT_TRUE(RunUntil([&] { return control.deliveries.size() > before; }));
            break;
        case TEndState::Disabling:
            refresher->SetEnabled(true);
            ASSERT_TRUE(RunUntil([&] { return control.deliveries.size() > before; }));
            refresher->SetEnabled(false);
            break;
        case TEndState::DisabledPending:
            refresher->SetEnabled(true);
            refresher->SetEnabled(false);
            break;
        }
        // Let the worker move on a little, by a varying amount.
        MainThreadQueue().RunUntil([] { return false; }, static_cast<std::uint32_t>(i % 3));
        const std::size_t delivered = control.deliveries.size();
        // After the reset no queued pass may remain, and running the queue must add no delivery.
        refresher.reset();
        EXPECT_EQ(MainThreadQueue().RunPending(), 0) << "no pass is left behind";
        EXPECT_EQ(control.deliveries.size(), delivered);
    }
}

// Instances are named after each case, and PrintTo shows the same name in failure output.
INSTANTIATE_TEST_SUITE_P(States, RefreshWorkerEndTest,
                         testing::Values(EndCase{"Fresh", TEndState::Fresh},
                                         EndCase{"Enabled", TEndState::Enabled},
                                         EndCase{"AfterPasses", TEndState::AfterPasses},
                                         EndCase{"Disabling", TEndState::Disabling},
                                         EndCase{"DisabledPending", TEndState::DisabledPending}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
