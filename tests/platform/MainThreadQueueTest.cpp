/*
 * Exercises the queue that lets other threads hand routines to the main thread. Post returns a
 * shared call handle. The main thread runs queued routines through RunPending, RunUntil or
 * ProcessMessages, and Wait answers true after the routine ran or false after it was cancelled.
 * The tests run on gtest's main thread against the one MainThreadQueue(), so a hook or pump
 * installed in one test is reset to null before the test ends.
 */
#include "platform/MainThreadQueue.h"
#include "tests/support/TWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The limit passed to RunUntil; the last test passes 5 to give up quickly.
constexpr std::uint32_t Patience = 10000;

// Runs `routine` on the main thread from a thread of its own; the future
// gives the waiter's answer.
std::future<bool> SynchronizeFromThread(TMainThreadQueue::TRoutine routine,
                                        std::shared_ptr<TMainThreadQueue::TCall>* posted = nullptr,
                                        std::promise<void>* postedSignal = nullptr)
{
    // The std::launch::async policy forces a new thread, and the future's get blocks until Wait
    // returns. The handle is published before waiting, so the test can cancel while the thread is
    // still blocked.
    return std::async(std::launch::async, [routine = std::move(routine), posted, postedSignal] {
        auto call = MainThreadQueue().Post(routine);
        if (posted)
            *posted = call;
        if (postedSignal)
            postedSignal->set_value();
        return MainThreadQueue().Wait(call);
    });
}

TEST(MainThreadQueueTest, RoutineRunsOnTheMainThreadAndReleasesItsWaiter)
{
    TWatchdog watchdog(60s, "a routine handed to the main thread");
    std::thread::id ranOn;
    auto answer = SynchronizeFromThread([&] { ranOn = std::this_thread::get_id(); });
    // The main thread keeps running the queue until the routine has recorded which thread it ran
    // on.
    EXPECT_TRUE(MainThreadQueue().RunUntil([&] { return ranOn != std::thread::id(); }, Patience));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(answer.get());
}

TEST(MainThreadQueueTest, RoutinesRunInTheOrderPosted)
{
    std::vector<int> order;
    auto a = MainThreadQueue().Post([&] { order.push_back(1); });
    auto b = MainThreadQueue().Post([&] { order.push_back(2); });
    EXPECT_EQ(MainThreadQueue().RunPending(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(MainThreadQueue().Wait(a));
    EXPECT_TRUE(MainThreadQueue().Wait(b));
}

TEST(MainThreadQueueTest, WhatARoutinePostsWaitsForTheNextRound)
{
    int inner = 0;
    // A routine posted while a round runs waits for the next round, which is why each RunPending
    // counts only 1.
    MainThreadQueue().Post([&] { MainThreadQueue().Post([&] { ++inner; }); });
    EXPECT_EQ(MainThreadQueue().RunPending(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(MainThreadQueue().RunPending(), 1);
    EXPECT_EQ(inner, 1);
}

TEST(MainThreadQueueTest, CancelledRoutineNeverRunsAndItsWaiterGetsFalse)
{
    TWatchdog watchdog(60s, "cancelling a queued routine");
    bool ran = false;
    std::shared_ptr<TMainThreadQueue::TCall> call;
    std::promise<void> posted;
    auto answer = SynchronizeFromThread([&] { ran = true; }, &call, &posted);
    // Waiting for the signal makes sure the handle is set before Cancel sees it.
    posted.get_future().wait();
    EXPECT_TRUE(MainThreadQueue().Cancel(call));
    EXPECT_FALSE(answer.get());
    EXPECT_EQ(MainThreadQueue().RunPending(), 0);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(MainThreadQueue().Cancel(call)) << "only once";
}

TEST(MainThreadQueueTest, FinishedRoutineCannotBeCancelled)
{
    auto call = MainThreadQueue().Post([] {});
    MainThreadQueue().RunPending();
    EXPECT_FALSE(MainThreadQueue().Cancel(call));
    EXPECT_TRUE(MainThreadQueue().Wait(call));
}

TEST(MainThreadQueueTest, PostHookHearsOfEveryPostOnThePostingThread)
{
    std::atomic<int> heard{0};
    std::atomic<bool> otherThread{false};
    const auto mainId = std::this_thread::get_id();
    // The hook runs on the posting thread, which here is the worker, and once for each post.
    MainThreadQueue().SetPostHook([&] {
        ++heard;
        otherThread = std::this_thread::get_id() != mainId;
    });
    bool ran = false;
    auto answer = SynchronizeFromThread([&] { ran = true; });
    EXPECT_TRUE(MainThreadQueue().RunUntil([&] { return ran; }, Patience));
    EXPECT_TRUE(answer.get());
    EXPECT_EQ(heard.load(), 1);
    EXPECT_TRUE(otherThread.load());
    // After the hook is removed, a post from the main thread is no longer heard.
    MainThreadQueue().SetPostHook(nullptr);
    MainThreadQueue().Post([] {});
    MainThreadQueue().RunPending();
    EXPECT_EQ(heard.load(), 1);
}

TEST(MainThreadQueueTest, ProcessMessagesPumpsEventsThenRunsTheQueue)
{
    std::vector<const char*> order;
    // ProcessMessages calls the pump first and then runs the queue. The second call adds nothing,
    // because the pump is removed and the queue is empty.
    SetEventPump([&] { order.push_back("events"); });
    MainThreadQueue().Post([&] { order.push_back("routine"); });
    ProcessMessages();
    SetEventPump(nullptr);
    ProcessMessages();
    EXPECT_EQ(order, (std::vector<const char*>{"events", "routine"}));
}

TEST(MainThreadQueueTest, RunUntilWakesForAWakeFromAnotherThread)
{
    TWatchdog watchdog(60s, "waking the main thread");
    std::atomic<bool> flag{false};
    std::thread other([&] {
        flag = true;
        // Wake lets the main thread's RunUntil check its predicate again before the time runs out.
        MainThreadQueue().Wake();
    });
    EXPECT_TRUE(MainThreadQueue().RunUntil([&] { return flag.load(); }, Patience));
    other.join();
}

TEST(MainThreadQueueTest, RunUntilGivesUpAfterItsTime)
{
    EXPECT_FALSE(MainThreadQueue().RunUntil([] { return false; }, 5));
}

} // namespace
