/*
 * Tests TWorkerThread with the main thread driving MainThreadQueue. A thread made suspended runs
 * its body only after Resume and never if destroyed first, and SuspendWhile with Resume loses no
 * wake-up over 500 rounds. Destroying a thread cancels a pending Synchronize and cuts Pause short,
 * and Pause waits on the clock given to SetClock. Each TThreadPriority is checked against the
 * thread's scheduling policy and nice value. Each test holds a TWatchdog with a time limit and a
 * label.
 */
#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"
#include "platform/TWorkerThread.h"
#include "tests/support/TWatchdog.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <ostream>

namespace {

using namespace std::chrono_literals;

// Bound passed to every RunUntil wait.
constexpr std::uint32_t Patience = 10000;

TEST(WorkerThreadTest, ThreadCreatedSuspendedStartsItsBodyOnResume)
{
    TWatchdog watchdog(60s, "resuming a thread created suspended");
    std::atomic<bool> started{false};
    TWorkerThread thread([&](TWorkerThread&) { started = true; }, true);
    EXPECT_TRUE(thread.Suspended());
    // A suspended thread already has a system id, so it exists before Resume.
    EXPECT_NE(thread.SystemId(), 0);
    thread.Resume();
    EXPECT_FALSE(thread.Suspended());
    EXPECT_TRUE(MainThreadQueue().RunUntil([&] { return started.load(); }, Patience));
}

TEST(WorkerThreadTest, ThreadNeverResumedEndsWithoutRunningItsBody)
{
    TWatchdog watchdog(60s, "destroying a thread created suspended");
    std::atomic<bool> started{false};
    {
        TWorkerThread thread([&](TWorkerThread&) { started = true; }, true);
    }
    EXPECT_FALSE(started.load());
}

TEST(WorkerThreadTest, SuspensionNeverMissesAResume)
{
    TWatchdog watchdog(120s, "suspending and resuming");
    std::atomic<bool> go{false};
    int rounds = 0;
    TWorkerThread thread(
        [&](TWorkerThread& self) {
            // Each round the thread sleeps until go is set, then clears go and counts on the main
            // thread; a false answer from SuspendWhile or Synchronize ends the loop.
            while (self.SuspendWhile([&] { return !go.load(); }) && self.Synchronize([&] {
                go = false;
                ++rounds;
            })) {
            }
        },
        false);
    for (int i = 1; i <= 500; ++i) {
        go = true;
        thread.Resume();
        // Synchronize routines run only when the main thread runs the queue, so RunUntil both
        // waits and delivers.
        ASSERT_TRUE(MainThreadQueue().RunUntil([&] { return rounds == i; }, Patience)) << "round " << i;
    }
    EXPECT_TRUE(MainThreadQueue().RunUntil([&] { return thread.Suspended(); }, Patience));
}

TEST(WorkerThreadTest, EndingCancelsTheRoutineTheThreadWaitsFor)
{
    TWatchdog watchdog(60s, "ending a thread that waits for the main thread");
    std::promise<void> posted;
    // The hook fires once the worker posts its routine, so the thread is destroyed while
    // Synchronize is waiting.
    MainThreadQueue().SetPostHook([&] { posted.set_value(); });
    bool ran = false;
    std::atomic<int> answer{-1};
    {
        TWorkerThread thread(
            [&](TWorkerThread& self) { answer = self.Synchronize([&] { ran = true; }) ? 1 : 0; },
            false);
        posted.get_future().wait();
    }
    MainThreadQueue().SetPostHook(nullptr);
    EXPECT_EQ(answer.load(), 0);
    // Nothing is left queued and the routine never ran, so Synchronize answered false.
    EXPECT_EQ(MainThreadQueue().RunPending(), 0);
    EXPECT_FALSE(ran);
}

TEST(WorkerThreadTest, EndingCutsASleepShort)
{
    TWatchdog watchdog(60s, "ending a sleeping thread");
    std::atomic<int> answer{-1};
    {
        // A long Pause that Terminate must end early, answering false.
        TWorkerThread thread([&](TWorkerThread& self) { answer = self.Pause(600000) ? 1 : 0; }, false);
        EXPECT_FALSE(thread.Terminated());
        thread.Terminate();
        EXPECT_TRUE(thread.Terminated());
    }
    EXPECT_EQ(answer.load(), 0);
}

TEST(WorkerThreadTest, SleepFollowsTheProgramClock)
{
    TWatchdog watchdog(60s, "sleeping on the manual clock");
    TManualClock clock;
    SetClock(&clock);
    std::atomic<bool> woke{false};
    {
        TWorkerThread thread(
            [&](TWorkerThread& self) {
                if (self.Pause(100))
                    self.Synchronize([&] { woke = true; });
            },
            false);
        // Waits until the thread is blocked on the clock, so no Advance happens before the Pause
        // starts.
        ASSERT_TRUE(clock.WaitForWaiters(1));
        clock.Advance(99);
        // At 99 of 100 the Pause has not ended, so nothing is posted yet.
        EXPECT_EQ(MainThreadQueue().RunPending(), 0);
        clock.Advance(1);
        EXPECT_TRUE(MainThreadQueue().RunUntil([&] { return woke.load(); }, Patience));
    }
    // Cleared after the thread has ended, since the manual clock goes out of scope next.
    SetClock(nullptr);
}

struct PriorityCase {
    const char* name;
    TThreadPriority priority;
    int niceStep; // expected step from the creator's nice; 0 for the higher ones
    bool lowered;
};

void PrintTo(const PriorityCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkerThreadPriorityTest : public testing::TestWithParam<PriorityCase> {};

TEST_P(WorkerThreadPriorityTest, PriorityReachesTheThread)
{
    const PriorityCase& c = GetParam();
    errno = 0;
    // getpriority may return -1 as a real value, so errno is cleared first and checked instead of
    // the result.
    const int baseNice = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    // Made suspended, so the body has not run while the settings are read.
    TWorkerThread thread([](TWorkerThread&) {}, true);
    thread.SetPriority(c.priority);
    EXPECT_EQ(thread.Priority(), c.priority);

    const pid_t id = thread.SystemId();
    // On Linux a thread id works as a process id for these calls, giving this one thread's
    // settings.
    const int policy = sched_getscheduler(id);
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
    ASSERT_EQ(errno, 0);
    if (c.priority == tpIdle) {
        EXPECT_EQ(policy, SCHED_IDLE);
        return;
    }
    EXPECT_EQ(policy, SCHED_OTHER);
    // Lowered cases expect the creator's nice plus niceStep, capped at 19, e.g. base 15 plus 10
    // gives 19.
    if (c.lowered)
        EXPECT_EQ(nice, std::min(baseNice + c.niceStep, 19));
    else
        EXPECT_LE(nice, baseNice) << "raised, or left alone without the privilege";
}

// Normal has lowered true and step 0, so its nice must equal the creator's exactly.
INSTANTIATE_TEST_SUITE_P(Priorities, WorkerThreadPriorityTest,
                         testing::Values(PriorityCase{"Idle", tpIdle, 0, true},
                                         PriorityCase{"Lowest", tpLowest, 10, true},
                                         PriorityCase{"Lower", tpLower, 5, true},
                                         PriorityCase{"Normal", tpNormal, 0, true},
                                         PriorityCase{"Higher", tpHigher, 0, false},
                                         PriorityCase{"Highest", tpHighest, 0, false},
                                         PriorityCase{"TimeCritical", tpTimeCritical, 0, false}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
