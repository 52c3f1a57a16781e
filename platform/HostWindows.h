// The program's windows as link libraries see them: registered under their
// class names ("TFormMain", "TFormConfig", "TFormAttesa") and reached through
// the C functions that the program exports (platform/HostWindowApi.h).
#pragma once

#include "platform/MessageTarget.h"

#include <string_view>

namespace HostWindows {

void Register(std::string_view className, IMessageTarget* window);
void Unregister(IMessageTarget* window);
// The window last registered under `className`, or nullptr.
IMessageTarget* Find(std::string_view className);
// Delivers the message when `window` is still registered; 0 otherwise.
LRESULT Send(IMessageTarget* window, unsigned msg, WPARAM wParam, LPARAM lParam);

// Registers a window for its lifetime.
class TRegistration {
public:
    TRegistration(std::string_view className, IMessageTarget* window) : window_(window)
    {
        Register(className, window);
    }
    ~TRegistration() { Unregister(window_); }
    TRegistration(const TRegistration&) = delete;
    TRegistration& operator=(const TRegistration&) = delete;

private:
    IMessageTarget* window_;
};

} // namespace HostWindows
