// Subscribers for the refresher's tests: a control, a parameter and a plain
// component, each remembering what it was handed.
#pragma once

#include "link/DataUpdateTarget.h"
#include "platform/MessageTarget.h"
#include "platform/TComponent.h"

#include <functional>
#include <thread>
#include <vector>

struct TDelivery {
    const int* buffer;
    int firstWord;
    LPARAM lParam;
    std::thread::id thread;
};

// What a data-bound control would be: it takes WM_DATAAVAILABLE.
class TFakeControl : public TComponent, public IMessageTarget {
public:
    TFakeControl() : TComponent(nullptr) {}
    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg != WM_DATAAVAILABLE)
            return 0;
        const int* buffer = reinterpret_cast<const int*>(wParam);
        deliveries.push_back({buffer, buffer[0], lParam, std::this_thread::get_id()});
        if (onDelivery)
            onDelivery();
        return 0;
    }

    std::vector<TDelivery> deliveries;
    std::function<void()> onDelivery;
};

// What a live value would be: it takes UpdateData.
class TFakeParameter : public TComponent, public IDataUpdateTarget {
public:
    TFakeParameter() : TComponent(nullptr) {}
    void UpdateData(void* buffer) override
    {
        const int* words = static_cast<const int*>(buffer);
        deliveries.push_back({words, words[0], 0, std::this_thread::get_id()});
    }

    std::vector<TDelivery> deliveries;
};
