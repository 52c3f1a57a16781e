// The core's side of a data-bound control: a place in a parameter's observer
// list, left again when either side goes first.
#pragma once

#include "params/TQorSerialData.h"
#include "platform/MessageTarget.h"
#include "platform/TComponent.h"

class TParameterObserver : public TComponent, public IMessageTarget {
public:
    TParameterObserver() : TComponent(nullptr) {}
    ~TParameterObserver() override
    {
        if (observed_)
            observed_->RemoveNotificationList(this);
    }

protected:
    TQorSerialData* Observed() const { return observed_; }
    // Leaves the old parameter's list and joins the new one's; reads nothing.
    void Observe(TQorSerialData* parameter)
    {
        if (parameter == observed_)
            return;
        if (observed_)
            observed_->RemoveNotificationList(this);
        observed_ = parameter;
        if (observed_)
            observed_->AddNotificationList(this);
    }

    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == TOperation::opRemove && component == observed_)
            observed_ = nullptr;
    }

private:
    TQorSerialData* observed_ = nullptr;
};
