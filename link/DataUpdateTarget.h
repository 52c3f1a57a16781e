// What the refresher hands a fresh reading to when the subscriber is a
// parameter rather than a control: the raw buffer of the polled item.
#pragma once

class IDataUpdateTarget {
public:
    virtual ~IDataUpdateTarget() = default;
    virtual void UpdateData(void* buffer) = 0;
};
