// Polls live ECU items for their subscribers at their own intervals while it
// is enabled. Its worker wakes every SleepTime milliseconds and has the main
// thread run one refresh pass; controls get WM_DATAAVAILABLE, parameters
// UpdateData, both with the item's buffer.
#pragma once

#include "link/TRefreshThread.h"
#include "platform/TComponent.h"

#include <utility>

class TQorConnection;

class TDataRefresher : public TComponent {
public:
    static constexpr int DefaultSleepTime = 20;

    explicit TDataRefresher(TComponent* owner);
    // Ends the worker at once, also while it waits for a pass or is about to
    // suspend itself. Not from inside one of its own deliveries.
    ~TDataRefresher() override;

    const char* ClassName() const override { return "TDataRefresher"; }

    // False, changing nothing, when `interval` is below 1 or there is no
    // subscriber. Adding a subscriber again changes its interval and makes it
    // due at once.
    bool AddRefresh(TComponent* subscriber, int interval, int dataCode, int index);
    void RemoveRefresh(TComponent* subscriber, int dataCode, int index);
    // A suspended subscription stays in the list but gets nothing.
    void SuspendRefresh(TComponent* subscriber, int dataCode, int index);
    void ResumeRefresh(TComponent* subscriber, int dataCode, int index);
    void RemoveAll();

    // Lets the main thread process its pending messages first, so that a
    // pass the worker waits for completes; then true while the worker is not
    // suspended. Disabling takes effect once the worker has finished the
    // sleep and pass under way and suspended itself.
    bool Enabled();
    void SetEnabled(bool enabled);
    int SleepTime() const { return worker_.SleepTime(); }
    // Values of 0 or less are ignored.
    void SetSleepTime(int milliseconds) { worker_.SetSleepTime(milliseconds); }
    TThreadPriority Priority() const { return worker_.Priority(); }
    void SetPriority(TThreadPriority priority) { worker_.SetPriority(priority); }
    TQorConnection* Connection() const { return worker_.Connection(); }
    void SetConnection(TQorConnection* connection);

    // Told after each pass's delivery of an item to its subscribers, so that
    // a whole packet is seen once, after the live values took theirs; null for none.
    void SetOnDelivered(TRefreshThread::TDeliveredHandler handler) { worker_.SetOnDelivered(std::move(handler)); }

    TRefreshThread& Worker() { return worker_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TRefreshThread worker_;
};
