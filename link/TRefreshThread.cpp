/*
 * Keeps the refresh list of polled ECU items, each with its subscribers and their intervals, and
 * runs the worker loop that decides when a pass is needed. The worker sleeps for sleepTime_ and
 * checks AnyDue under the list lock; only when something is due does it have RefreshPass run on
 * the main thread through Synchronize. A pass reads each due item once, under the link lock, into
 * the item's buffer and hands that buffer to every due subscriber. A removal during a pass only
 * clears the subscriber pointer, and DropRemoved erases the cleared entries once passDepth_ is
 * back to 0.
 */
#include "link/TRefreshThread.h"

#include "link/DataUpdateTarget.h"
#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "platform/Clock.h"
#include "platform/MessageTarget.h"

#include <algorithm>
#include <mutex>

namespace {

bool HasFlag(int dataCode, unsigned flag)
{
    return (static_cast<unsigned>(dataCode) & flag) != 0;
}

// The packet and whole arrays get 64 words, and every item at least one word
// per element its code counts, whatever its array bit says: a link reads a
// whole row for a row item whose array bit is cleared. A read never runs
// past the end.
std::size_t BufferWords(int dataCode)
{
    // For example, with the array bit and a count of 10 the buffer gets max(64, 10) = 64 words;
    // without the array bit the same code gets 10 words, and a count of 0 gets 1 word.
    if (HasFlag(dataCode, ECU_CODE_PACKET))
        return ECU_PACKET_CAPACITY_WORDS;
    const unsigned count = (static_cast<unsigned>(dataCode) & ECU_CODE_COUNT_MASK) >> ECU_CODE_COUNT_SHIFT;
    const std::size_t least = HasFlag(dataCode, ECU_CODE_ARRAY) ? ECU_PACKET_CAPACITY_WORDS : 1;
    return std::max<std::size_t>(least, count);
}

// Elapsed time, not last + interval, so that the tick wrapping at 2^32 ms
// neither stops deliveries nor hurries them.
bool Due(const REFRESH_TARGET& target, std::uint32_t now)
{
    // A last of 0 means due at once. Elapsed time must exceed the interval strictly: with last
    // 4294967000 and now 200 after the wrap, 200 − 4294967000 in 32 bits is 496, which is due for
    // an interval of 400.
    return target.enabled
        && (target.last == 0
            || now - target.last > static_cast<std::uint32_t>(target.interval));
}

} // namespace

TRefreshThread::TRefreshThread(TQorConnection* connection, int sleepTime)
    : connection_(connection),
      sleepTime_(std::max(sleepTime, MinimumSleepTime)),
      worker_([this](TWorkerThread& worker) { Execute(worker); }, true)
{
}

void TRefreshThread::Execute(TWorkerThread& worker)
{
    // The loop ends as soon as any of the three calls returns false. A wake-up with nothing due
    // skips Synchronize and goes round again.
    while (worker.SuspendWhile([this] { return !running_.load(); })
           && worker.Pause(static_cast<std::uint32_t>(sleepTime_.load()))
           && (!AnyDue() || worker.Synchronize([this] { RefreshPass(); }))) {
    }
}

bool TRefreshThread::AnyDue() const
{
    std::lock_guard guard(listLock_);
    const std::uint32_t now = GetTickCount();
    // Only targets that still have a subscriber count; a disabled target fails Due.
    return std::any_of(elements_.begin(), elements_.end(), [now](const auto& element) {
        return std::any_of(element->targets.begin(), element->targets.end(),
                           [now](const REFRESH_TARGET& t) { return t.subscriber && Due(t, now); });
    });
}

bool TRefreshThread::AddRefresh(TComponent* subscriber, int interval, int dataCode, int index)
{
    // An interval below 1 or a null subscriber is refused without touching the list.
    if (interval < 1 || !subscriber)
        return false;
    std::lock_guard guard(listLock_);
    // Subscribing again to the same item adds no duplicate: it only sets the new interval and
    // makes the target due at once.
    if (REFRESH_TARGET* target = FindTarget(subscriber, dataCode, index)) {
        target->last = 0;
        target->interval = interval;
        return true;
    }
    const REFRESH_TARGET target{true, 0, interval, subscriber};
    // A new subscriber of an item that is already polled joins the existing element, so the item
    // is still read once per pass.
    if (REFRESH_ELEMENT* element = FindElement(dataCode, index)) {
        element->targets.push_back(target);
        return true;
    }
    auto element = std::make_unique<REFRESH_ELEMENT>();
    element->dataCode = dataCode;
    element->index = index;
    element->buffer.assign(BufferWords(dataCode), 0);
    element->targets.push_back(target);
    elements_.push_back(std::move(element));
    return true;
}

void TRefreshThread::RemoveRefresh(TComponent* subscriber, int dataCode, int index)
{
    std::lock_guard guard(listLock_);
    REFRESH_TARGET* target = FindTarget(subscriber, dataCode, index);
    if (!target)
        return;
    // A pass walks the list: it is tidied when the pass ends.
    target->subscriber = nullptr;
    if (passDepth_ == 0)
        DropRemoved();
}

void TRefreshThread::SuspendRefresh(TComponent* subscriber, int dataCode, int index)
{
    std::lock_guard guard(listLock_);
    // A suspended target keeps its last tick: once resumed, it is due when its interval has passed
    // since that tick, or at once if it was never delivered.
    if (REFRESH_TARGET* target = FindTarget(subscriber, dataCode, index))
        target->enabled = false;
}

void TRefreshThread::ResumeRefresh(TComponent* subscriber, int dataCode, int index)
{
    std::lock_guard guard(listLock_);
    if (REFRESH_TARGET* target = FindTarget(subscriber, dataCode, index))
        target->enabled = true;
}

void TRefreshThread::RemoveAll()
{
    std::lock_guard guard(listLock_);
    for (auto& element : elements_)
        for (REFRESH_TARGET& target : element->targets)
            target.subscriber = nullptr;
    if (passDepth_ == 0)
        DropRemoved();
}

int TRefreshThread::ElementCount() const
{
    std::lock_guard guard(listLock_);
    // Elements whose subscribers have all been cleared but are not yet dropped are left out of the
    // count.
    return static_cast<int>(std::count_if(elements_.begin(), elements_.end(), [](const auto& e) {
        return std::any_of(e->targets.begin(), e->targets.end(),
                           [](const REFRESH_TARGET& t) { return t.subscriber != nullptr; });
    }));
}

int TRefreshThread::TargetCount(int dataCode, int index) const
{
    std::lock_guard guard(listLock_);
    const REFRESH_ELEMENT* element = FindElement(dataCode, index);
    if (!element)
        return 0;
    return static_cast<int>(
        std::count_if(element->targets.begin(), element->targets.end(),
                      [](const REFRESH_TARGET& t) { return t.subscriber != nullptr; }));
}

void TRefreshThread::SetRunning(bool running)
{
    std::lock_guard guard(listLock_);
    running_ = running;
    if (running)
        worker_.Resume();
}

void TRefreshThread::SetSleepTime(int milliseconds)
{
    // Zero and negative values are ignored; unlike in the constructor, values below
    // MinimumSleepTime are accepted.
    if (milliseconds <= 0)
        return;
    std::lock_guard guard(listLock_);
    sleepTime_ = milliseconds;
}

TQorConnection* TRefreshThread::Connection() const
{
    std::lock_guard guard(listLock_);
    return connection_;
}

void TRefreshThread::SetConnection(TQorConnection* connection)
{
    std::lock_guard guard(listLock_);
    connection_ = connection;
}

void TRefreshThread::SetOnDelivered(TDeliveredHandler handler)
{
    std::lock_guard guard(listLock_);
    onDelivered_ = std::move(handler);
}

void TRefreshThread::RefreshPass()
{
    std::lock_guard guard(listLock_);
    // Without a loaded, connected link nothing is read and no target's tick changes, so every
    // target stays due for the next pass.
    if (!running_ || !connection_ || !connection_->DllLoaded()
        || EcuLink::IsConnected(connection_->Link()) == 0)
        return;
    // A single tick serves the whole pass, so every target delivered in it gets the same last
    // value.
    const std::uint32_t now = GetTickCount();
    // While passDepth_ is non-zero, removals only clear pointers; the list is tidied when the
    // outermost pass ends.
    ++passDepth_;
    // By index: a handler may add subscriptions, which may move the targets.
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        REFRESH_ELEMENT& element = *elements_[e];
        // Tracked per element: the first due subscriber triggers the read, and the later ones get
        // the same buffer.
        bool read = false;
        for (std::size_t t = 0; t < element.targets.size(); ++t) {
            TComponent* subscriber = element.targets[t].subscriber;
            if (!subscriber || !Due(element.targets[t], now))
                continue;
            // A failed read is tried again for the next due subscriber.
            if (!read)
                read = ReadElement(element);
            if (!read)
                continue;
            Deliver(subscriber, element);
            // last is set only after a read has succeeded, so a target skipped because of a failed
            // read stays due.
            element.targets[t].last = now;
        }
        // The handler is called once per element that was read, after all its due subscribers, not
        // once per subscriber.
        if (read && onDelivered_)
            onDelivered_(element.dataCode, element.index);
    }
    if (--passDepth_ == 0)
        DropRemoved();
}

REFRESH_ELEMENT* TRefreshThread::FindElement(int dataCode, int index) const
{
    for (auto& element : elements_)
        if (element->dataCode == dataCode && element->index == index)
            return element.get();
    return nullptr;
}

REFRESH_TARGET* TRefreshThread::FindTarget(TComponent* subscriber, int dataCode, int index)
{
    // A null subscriber never matches, so targets that were cleared cannot be found again.
    REFRESH_ELEMENT* element = subscriber ? FindElement(dataCode, index) : nullptr;
    if (!element)
        return nullptr;
    for (REFRESH_TARGET& target : element->targets)
        if (target.subscriber == subscriber)
            return &target;
    return nullptr;
}

bool TRefreshThread::ReadElement(REFRESH_ELEMENT& element)
{
    // Looked up for every read: a handler may have dropped the connection.
    if (!connection_)
        return false;
    // Only the link lock is taken here; the pass already holds the list lock, so the two are
    // always taken in that order.
    std::lock_guard linkGuard(connection_->LinkLock());
    TEcuLink* link = connection_->Link();
    int* words = element.buffer.data();
    if (HasFlag(element.dataCode, ECU_CODE_PACKET)) {
        // words[0] is set to the capacity and passed as the last argument, and the packet's bytes
        // are written from word 1 on.
        words[0] = ECU_PACKET_CAPACITY_WORDS;
        return EcuLink::ReadPacket(link, element.dataCode, reinterpret_cast<unsigned char*>(words + 1),
                                   words);
    }
    // An index below 0 reads the whole value; any other index reads that element or row.
    if (element.index < 0)
        return EcuLink::ReadValue(link, element.dataCode, words);
    return EcuLink::ReadItem(link, element.dataCode, words, element.index);
}

void TRefreshThread::Deliver(TComponent* subscriber, REFRESH_ELEMENT& element)
{
    void* buffer = element.buffer.data();
    // A control receives the buffer's address as the wParam of WM_DATAAVAILABLE, and a parameter
    // receives it through UpdateData. A subscriber that is neither gets nothing, yet its tick
    // still advances.
    if (auto* control = dynamic_cast<IMessageTarget*>(subscriber))
        control->Perform(WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(buffer), 0);
    else if (auto* parameter = dynamic_cast<IDataUpdateTarget*>(subscriber))
        parameter->UpdateData(buffer);
}

void TRefreshThread::DropRemoved()
{
    // Targets without a subscriber go first, then the elements left with no targets, so an item
    // that nobody polls is no longer read.
    for (auto& element : elements_)
        std::erase_if(element->targets, [](const REFRESH_TARGET& t) { return !t.subscriber; });
    std::erase_if(elements_, [](const auto& element) { return element->targets.empty(); });
}
