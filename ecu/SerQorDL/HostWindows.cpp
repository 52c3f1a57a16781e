/*
 * Reaches the host program's windows through its find and send exports, looked up at run time, and
 * keeps one process-wide re-entrant lock for link announcements.
 */
#include "HostWindows.h"

#include "link/EcuLinkAbi.h"

#include <dlfcn.h>

namespace SerQor::HostWindows {

void Send(const char* className, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Looked up on each call; if either export is absent nothing is sent.
    const auto find = reinterpret_cast<TVqpHostFindWindow>(dlsym(RTLD_DEFAULT, VQP_HOST_FIND_WINDOW));
    const auto send = reinterpret_cast<TVqpHostSendMessage>(dlsym(RTLD_DEFAULT, VQP_HOST_SEND_MESSAGE));
    if (!find || !send)
        return;
    if (void* window = find(className))
        send(window, msg, wParam, lParam);
}

std::recursive_mutex& AnnounceLock()
{
    static std::recursive_mutex lock;
    return lock;
}

} // namespace SerQor::HostWindows
