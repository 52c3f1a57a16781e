// A thread that runs one body: it suspends itself while it has nothing to do,
// sleeps on the program's clock and hands routines to the main thread; the
// main thread resumes it and ends it. Every wait is on a condition variable:
// a suspended thread costs no processor time.
#pragma once

#include "platform/MainThreadQueue.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TWorkerThread {
public:
    using TBody = std::function<void(TWorkerThread&)>;

    // Starts the thread, which runs `body` until the body returns; a thread
    // created suspended starts the body on the first Resume.
    TWorkerThread(TBody body, bool createSuspended);
    // Terminates the thread and waits for it to end.
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Wakes the thread when it is suspended, so that it looks at its
    // condition again; it counts as not suspended from here on.
    void Resume();
    // Asks the body to end: wakes the thread from a suspension or a sleep and
    // cancels the routine it waits for on the main thread. Never call it
    // from inside that routine and then wait for the thread.
    void Terminate();
    bool Terminated() const;
    bool Suspended() const;

    TThreadPriority Priority() const;
    // Lowering always takes effect; raising may need privileges the program
    // does not have, and then the thread keeps the priority it has.
    void SetPriority(TThreadPriority priority);
    // The kernel's id of the thread.
    pid_t SystemId() const { return systemId_; }
    // How many times the thread has woken from a suspension or a sleep.
    std::uint64_t WakeUps() const { return wakeUps_.load(); }

    // The body's operations, called on the thread itself. Each returns false
    // once the thread has been asked to terminate.

    // Suspends the thread while `idle()` holds. `idle` is read under the
    // thread's lock, so a change made before Resume is never missed.
    bool SuspendWhile(const std::function<bool()>& idle);
    // Sleeps for `milliseconds` on the program's clock.
    bool Pause(std::uint32_t milliseconds);
    // Has the main thread run `routine` and waits for it; false, without
    // running it, when the thread is terminated first.
    bool Synchronize(TMainThreadQueue::TRoutine routine);

private:
    void Run(const TBody& body);
    void ApplyPriority();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool suspended_;
    bool terminated_ = false;
    std::shared_ptr<TMainThreadQueue::TCall> pending_;
    TThreadPriority priority_ = tpNormal;
    int baseNice_ = 0;
    pid_t systemId_ = 0;
    std::atomic<std::uint64_t> wakeUps_{0};
    std::thread thread_;
};
