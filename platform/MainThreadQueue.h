// Routines that other threads hand to the main thread. The main thread runs
// them when it processes its messages (the GUI's event loop, or
// ProcessMessages in the command-line tool and the tests); the thread that
// queued one waits until it has run or has been cancelled.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class TMainThreadQueue {
public:
    using TRoutine = std::function<void()>;
    class TCall;

    // Any thread: queues `routine` and tells the post hook.
    std::shared_ptr<TCall> Post(TRoutine routine);
    // Any thread but the main one: blocks until `call` has run (true) or has
    // been cancelled (false).
    bool Wait(const std::shared_ptr<TCall>& call);
    // Takes `call` out of the queue unless it has started; its waiter then
    // gets false. True when it was cancelled.
    bool Cancel(const std::shared_ptr<TCall>& call);

    // Main thread: runs the routines queued before this call, in order, and
    // returns how many ran.
    int RunPending();
    // Main thread: runs queued routines until `done()` holds, sleeping on the
    // program's clock for at most `milliseconds` between a post or a Wake.
    // Returns done().
    bool RunUntil(const std::function<bool()>& done, std::uint32_t milliseconds);
    // Any thread: makes a RunUntil look at its condition again.
    void Wake();

    // Called on the posting thread after every post, so that a GUI can have
    // its event loop drain the queue; nullptr removes it.
    void SetPostHook(std::function<void()> hook);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<TCall>> queue_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t wakes_ = 0;
    std::function<void()> postHook_;
};

TMainThreadQueue& MainThreadQueue();

// Main thread: lets the GUI handle its pending events, then runs the queued
// routines.
void ProcessMessages();
// Installs what ProcessMessages calls first to handle the GUI's own events;
// nullptr leaves only the queue.
void SetEventPump(std::function<void()> pump);
