// A place in one parameter's observer list that hands every message to its
// owner's handler; for controls that watch several parameters at once.
#pragma once

#include "controls/TParameterObserver.h"

#include <functional>
#include <utility>

class TParameterLink : public TParameterObserver {
public:
    using THandler = std::function<void(unsigned msg, WPARAM wParam, LPARAM lParam)>;

    explicit TParameterLink(THandler handler) : handler_(std::move(handler)) {}

    TQorSerialData* Target() const { return Observed(); }
    void SetTarget(TQorSerialData* parameter) { Observe(parameter); }

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override
    {
        handler_(msg, wParam, lParam);
        return 0;
    }

private:
    THandler handler_;
};
