/*
 * Hands routines from any thread to the main thread. Post appends a shared call record to a deque
 * under one mutex, RunPending on the main thread pops and runs the records, and Wait and Cancel
 * act on the same record. Each call goes from queued to running to done, or from queued straight
 * to cancelled, and finished_ wakes waiters at either end. RunUntil repeats RunPending and sleeps
 * on changed_, which Post and Wake signal.
 */
#include "platform/MainThreadQueue.h"

#include "platform/Clock.h"

#include <utility>

class TMainThreadQueue::TCall {
public:
    enum class TState { queued, running, done, cancelled };

    TCall(TRoutine routine, std::uint64_t sequence) : routine_(std::move(routine)), sequence_(sequence)
    {
    }

    TRoutine routine_;
    const std::uint64_t sequence_;
    TState state_ = TState::queued;
};

std::shared_ptr<TMainThreadQueue::TCall> TMainThreadQueue::Post(TRoutine routine)
{
    std::function<void()> hook;
    std::shared_ptr<TCall> call;
    {
        std::lock_guard guard(mutex_);
        call = std::make_shared<TCall>(std::move(routine), nextSequence_++);
        queue_.push_back(call);
        // The hook is copied under the lock and called after the lock is released, so a hook that
        // posts or replaces itself does not block on the non-recursive mutex.
        hook = postHook_;
    }
    changed_.notify_all();
    if (hook)
        hook();
    return call;
}

bool TMainThreadQueue::Wait(const std::shared_ptr<TCall>& call)
{
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] {
        return call->state_ == TCall::TState::done || call->state_ == TCall::TState::cancelled;
    });
    return call->state_ == TCall::TState::done;
}

bool TMainThreadQueue::Cancel(const std::shared_ptr<TCall>& call)
{
    {
        std::lock_guard guard(mutex_);
        if (call->state_ != TCall::TState::queued)
            return false;
        std::erase(queue_, call);
        call->state_ = TCall::TState::cancelled;
    }
    finished_.notify_all();
    return true;
}

int TMainThreadQueue::RunPending()
{
    std::unique_lock lock(mutex_);
    // What the routines post while they run waits for the next round.
    const std::uint64_t end = nextSequence_;
    int ran = 0;
    while (!queue_.empty() && queue_.front()->sequence_ < end) {
        std::shared_ptr<TCall> call = std::move(queue_.front());
        queue_.pop_front();
        call->state_ = TCall::TState::running;
        // The lock is released while the routine runs so that it can post, cancel or wake; its
        // running state makes Cancel refuse it meanwhile.
        lock.unlock();
        call->routine_();
        lock.lock();
        call->state_ = TCall::TState::done;
        finished_.notify_all();
        ++ran;
    }
    return ran;
}

bool TMainThreadQueue::RunUntil(const std::function<bool()>& done, std::uint32_t milliseconds)
{
    const std::uint32_t start = GetTickCount();
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard guard(mutex_);
            // The wake count is taken before running, so a Wake that arrives during RunPending or
            // done() ends the wait below at once.
            seen = wakes_;
        }
        RunPending();
        if (done())
            return true;
        // Unsigned subtraction keeps the elapsed time right across a wrap of the 32-bit tick
        // count.
        const std::uint32_t elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds)
            return false;
        std::unique_lock lock(mutex_);
        Clock().WaitFor(lock, changed_, milliseconds - elapsed,
                        [&] { return !queue_.empty() || wakes_ != seen; });
    }
}

void TMainThreadQueue::Wake()
{
    {
        std::lock_guard guard(mutex_);
        ++wakes_;
    }
    changed_.notify_all();
}

void TMainThreadQueue::SetPostHook(std::function<void()> hook)
{
    std::lock_guard guard(mutex_);
    postHook_ = std::move(hook);
}

TMainThreadQueue& MainThreadQueue()
{
    static TMainThreadQueue queue;
    return queue;
}

namespace {
std::function<void()> eventPump;
} // namespace

void ProcessMessages()
{
    if (eventPump)
        eventPump();
    MainThreadQueue().RunPending();
}

void SetEventPump(std::function<void()> pump)
{
    eventPump = std::move(pump);
}
