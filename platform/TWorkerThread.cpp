/*
 * Wraps a std::thread whose state is guarded by one mutex, with one condition variable, wake_, for
 * every wait. The constructor blocks until the new thread has stored its kernel id, so SystemId
 * and SetPriority work from the start. Run then holds the body back while the thread is suspended.
 * Resume and Terminate change the flags under the lock and notify wake_. Synchronize records its
 * posted call in pending_ so Terminate can cancel it.
 */
#include "platform/TWorkerThread.h"

#include "platform/Clock.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

TWorkerThread::TWorkerThread(TBody body, bool createSuspended) : suspended_(createSuspended)
{
    // A new thread starts with its creator's nice value; priorities are
    // steps from there.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    baseNice_ = errno == 0 ? nice : 0;

    std::unique_lock lock(mutex_);
    thread_ = std::thread([this, body = std::move(body)] { Run(body); });
    // Blocks until Run has stored the thread's id, which gettid never gives as 0.
    wake_.wait(lock, [this] { return systemId_ != 0; });
}

TWorkerThread::~TWorkerThread()
{
    Terminate();
    thread_.join();
}

void TWorkerThread::Run(const TBody& body)
{
    std::unique_lock lock(mutex_);
    systemId_ = gettid();
    wake_.notify_all();
    while (suspended_ && !terminated_) {
        wake_.wait(lock);
        ++wakeUps_;
    }
    const bool terminated = terminated_;
    lock.unlock();
    // A thread terminated before its first Resume never runs the body.
    if (!terminated)
        body(*this);
    // Wakes the main queue once the body has ended, so a main thread waiting on this thread looks
    // again.
    MainThreadQueue().Wake();
}

void TWorkerThread::Resume()
{
    {
        std::lock_guard guard(mutex_);
        if (!suspended_)
            return;
        suspended_ = false;
    }
    wake_.notify_all();
}

void TWorkerThread::Terminate()
{
    std::shared_ptr<TMainThreadQueue::TCall> pending;
    {
        std::lock_guard guard(mutex_);
        terminated_ = true;
        // Copying the shared pointer keeps the call alive for Cancel, even if Synchronize resets
        // pending_ after the lock is released.
        pending = pending_;
    }
    wake_.notify_all();
    if (pending)
        MainThreadQueue().Cancel(pending);
}

bool TWorkerThread::Terminated() const
{
    std::lock_guard guard(mutex_);
    return terminated_;
}

bool TWorkerThread::Suspended() const
{
    std::lock_guard guard(mutex_);
    return suspended_;
}

TThreadPriority TWorkerThread::Priority() const
{
    std::lock_guard guard(mutex_);
    return priority_;
}

void TWorkerThread::SetPriority(TThreadPriority priority)
{
    std::lock_guard guard(mutex_);
    priority_ = priority;
    ApplyPriority();
}

void TWorkerThread::ApplyPriority()
{
    // Ordinary time sharing with nice steps; only the idle priority changes
    // the policy. Real-time policies would let a busy link starve the GUI.
    static constexpr int niceSteps[] = {0, 10, 5, 0, -5, -10, -20};
    const sched_param param{};
    sched_setscheduler(systemId_, priority_ == tpIdle ? SCHED_IDLE : SCHED_OTHER, &param);
    // niceSteps is indexed by priority and added to the base nice. From a base of 0, tpLowest
    // gives 10. From a base of 5, tpTimeCritical gives -15. The clamp keeps the sum within
    // -20..19. The results of both calls are not checked, so a refused change leaves the thread as
    // it was.
    if (priority_ != tpIdle)
        setpriority(PRIO_PROCESS, static_cast<id_t>(systemId_),
                    std::clamp(baseNice_ + niceSteps[priority_], -20, 19));
}

bool TWorkerThread::SuspendWhile(const std::function<bool()>& idle)
{
    std::unique_lock lock(mutex_);
    // idle is read under the lock, so a change made before Resume takes the lock is seen; a
    // spurious wake-up simply tests again.
    while (!terminated_ && idle()) {
        if (!suspended_) {
            suspended_ = true;
            // A main thread waiting for this thread to stop looks again.
            MainThreadQueue().Wake();
        }
        wake_.wait(lock);
        ++wakeUps_;
    }
    // Whether it was woken or terminated, the thread counts as running once it leaves.
    suspended_ = false;
    return !terminated_;
}

bool TWorkerThread::Pause(std::uint32_t milliseconds)
{
    std::unique_lock lock(mutex_);
    bool waited = false;
    // The predicate is checked once before any wait, so `waited` keeps that first check from
    // counting as a wake-up.
    Clock().WaitFor(lock, wake_, milliseconds, [this, &waited] {
        if (waited)
            ++wakeUps_;
        waited = true;
        return terminated_;
    });
    return !terminated_;
}

bool TWorkerThread::Synchronize(TMainThreadQueue::TRoutine routine)
{
    std::shared_ptr<TMainThreadQueue::TCall> call = MainThreadQueue().Post(std::move(routine));
    bool terminated = false;
    {
        // Terminate either finds the call here and cancels it, or ran first
        // and leaves the cancelling to this thread.
        std::lock_guard guard(mutex_);
        pending_ = call;
        terminated = terminated_;
    }
    if (terminated)
        MainThreadQueue().Cancel(call);
    const bool ran = MainThreadQueue().Wait(call);
    std::lock_guard guard(mutex_);
    pending_.reset();
    // The result is false when the routine did not run or when termination came while waiting.
    return ran && !terminated_;
}
