/*
 * TDataRefresher passes subscription and timing calls to its TRefreshThread worker, which starts
 * with no connection and DefaultSleepTime. SetConnection moves the free notification from the old
 * connection to the new one, and Notification clears the worker's connection when that component
 * is removed.
 */
#include "link/TDataRefresher.h"

#include "link/TQorConnection.h"
#include "platform/MainThreadQueue.h"

TDataRefresher::TDataRefresher(TComponent* owner)
    : TComponent(owner), worker_(nullptr, DefaultSleepTime)
{
}

TDataRefresher::~TDataRefresher()
{
    // Subscriptions are cleared and the connection's notification dropped before the worker member
    // is destroyed.
    RemoveAll();
    SetConnection(nullptr);
}

bool TDataRefresher::AddRefresh(TComponent* subscriber, int interval, int dataCode, int index)
{
    return worker_.AddRefresh(subscriber, interval, dataCode, index);
}

void TDataRefresher::RemoveRefresh(TComponent* subscriber, int dataCode, int index)
{
    worker_.RemoveRefresh(subscriber, dataCode, index);
}

void TDataRefresher::SuspendRefresh(TComponent* subscriber, int dataCode, int index)
{
    worker_.SuspendRefresh(subscriber, dataCode, index);
}

void TDataRefresher::ResumeRefresh(TComponent* subscriber, int dataCode, int index)
{
    worker_.ResumeRefresh(subscriber, dataCode, index);
}

void TDataRefresher::RemoveAll()
{
    worker_.RemoveAll();
}

bool TDataRefresher::Enabled()
{
    // Pending main-thread messages are handled first, so a pass the worker waits for can finish
    // before its state is read.
    ProcessMessages();
    return !worker_.Suspended();
}

void TDataRefresher::SetEnabled(bool enabled)
{
    worker_.SetRunning(enabled);
}

void TDataRefresher::SetConnection(TQorConnection* connection)
{
    TQorConnection* old = worker_.Connection();
    // The same connection leaves the notifications as they are.
    if (old == connection)
        return;
    if (old)
        RemoveFreeNotification(old);
    if (connection)
        FreeNotification(connection);
    worker_.SetConnection(connection);
}

void TDataRefresher::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Only removal of the current connection clears it; others just pass through the base handler.
    if (operation == TOperation::opRemove && component == worker_.Connection())
        worker_.SetConnection(nullptr);
}
