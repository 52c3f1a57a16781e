// The program's windows as this library reaches them: through the window API
// the host program exports (VqpHostFindWindow, VqpHostSendMessage), looked up
// at run time. A host without that API receives nothing.
#pragma once

#include <cstdint>
#include <mutex>

namespace SerQor::HostWindows {

// Sends `msg` to the window registered as `className`, if the host has one.
void Send(const char* className, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

// Held while a link announces its state, so that the windows hear the
// announcements of every link in the order they were made. Re-entrant: a
// window may call back into the link that is announcing.
std::recursive_mutex& AnnounceLock();

} // namespace SerQor::HostWindows
