// The refresher's worker and its refresh list: what is polled from the ECU,
// who gets it and how often. The worker only sleeps and hands each refresh
// pass to the main thread, which does every link call.
#pragma once

#include "platform/CriticalSection.h"
#include "platform/TComponent.h"
#include "platform/TWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQorConnection;

// One subscriber of a polled item.
struct REFRESH_TARGET {
    bool enabled = true;
    // Tick of the last delivery; 0: due at once.
    std::uint32_t last = 0;
    int interval = 1;
    // Not owned; cleared when the subscription is removed during a pass.
    TComponent* subscriber = nullptr;
};

// One polled ECU item, read once per pass for all its subscribers.
struct REFRESH_ELEMENT {
    int dataCode = 0;
    // Below 0: the whole value; otherwise the element or row read.
    int index = -1;
    std::vector<int> buffer;
    std::vector<REFRESH_TARGET> targets;
};

class TRefreshThread {
public:
    // Told once an item read in a pass has reached all its due subscribers.
    using TDeliveredHandler = std::function<void(int dataCode, int index)>;

    // The smallest sleep the worker starts with.
    static constexpr int MinimumSleepTime = 20;

    // Starts the worker suspended; SetRunning(true) resumes it.
    TRefreshThread(TQorConnection* connection, int sleepTime);
    // Ends the worker, whatever it is doing (a pass it waits for is
    // cancelled), then drops the refresh list.
    ~TRefreshThread() = default;
    TRefreshThread(const TRefreshThread&) = delete;
    TRefreshThread& operator=(const TRefreshThread&) = delete;

    // The subscription operations, on the main thread. A handler may call
    // them during a delivery: what it removes gets nothing more in that pass.
    bool AddRefresh(TComponent* subscriber, int interval, int dataCode, int index);
    void RemoveRefresh(TComponent* subscriber, int dataCode, int index);
    void SuspendRefresh(TComponent* subscriber, int dataCode, int index);
    void ResumeRefresh(TComponent* subscriber, int dataCode, int index);
    void RemoveAll();
    int ElementCount() const;
    // Subscribers of the item, 0 when it is not polled.
    int TargetCount(int dataCode, int index) const;

    // Resumes the worker when true; when false, the worker suspends itself
    // after the sleep and pass under way.
    void SetRunning(bool running);
    // True from creation, or once the worker has suspended itself, until it
    // is resumed.
    bool Suspended() const { return worker_.Suspended(); }
    int SleepTime() const { return sleepTime_.load(); }
    void SetSleepTime(int milliseconds);
    TThreadPriority Priority() const { return worker_.Priority(); }
    void SetPriority(TThreadPriority priority) { worker_.SetPriority(priority); }
    TQorConnection* Connection() const;
    void SetConnection(TQorConnection* connection);
    std::uint64_t WakeUps() const { return worker_.WakeUps(); }
    // Runs inside the pass with the list lock held: it must not change the list.
    void SetOnDelivered(TDeliveredHandler handler);

    // One refresh pass, on the main thread: reads each due item and delivers
    // it to its due subscribers.
    void RefreshPass();

private:
    void Execute(TWorkerThread& worker);
    // Whether a pass now would read anything: a wake-up without a due target
    // leaves the main thread alone.
    bool AnyDue() const;
    REFRESH_ELEMENT* FindElement(int dataCode, int index) const;
    REFRESH_TARGET* FindTarget(TComponent* subscriber, int dataCode, int index);
    bool ReadElement(REFRESH_ELEMENT& element);
    void Deliver(TComponent* subscriber, REFRESH_ELEMENT& element);
    void DropRemoved();

    // Guards the refresh list, the connection and the running flag's changes;
    // a pass holds it throughout. Taken before the link lock.
    mutable TCriticalSection listLock_;
    std::vector<std::unique_ptr<REFRESH_ELEMENT>> elements_;
    TQorConnection* connection_;
    int passDepth_ = 0;
    TDeliveredHandler onDelivered_;
    std::atomic<bool> running_{false};
    std::atomic<int> sleepTime_;
    // Last, so that it ends before anything it reads goes.
    TWorkerThread worker_;
};
