/*
 * Keeps a process-wide list of window pointers paired with class names, so that loaded libraries
 * can reach windows through the exported C functions. Register and Unregister edit the list, Find
 * returns the newest match, and Send delivers a message only to a pointer that is still on the
 * list; all four take one recursive lock.
 */
#include "platform/HostWindows.h"

#include "platform/HostWindowApi.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace HostWindows {
namespace {

struct Entry {
    std::string className;
    IMessageTarget* window;
};

// Re-entrant: a window may register or unregister others while it handles a message.
std::recursive_mutex& Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

void Register(std::string_view className, IMessageTarget* window)
{
    if (!window)
        return;
    std::lock_guard guard(Lock());
    // Duplicates are kept, so a class name may hold several windows, and Find picks the last one
    // added.
    Entries().push_back({std::string(className), window});
}

void Unregister(IMessageTarget* window)
{
    std::lock_guard guard(Lock());
    // Removes every entry of this window, under whatever names it was registered.
    std::erase_if(Entries(), [window](const Entry& e) { return e.window == window; });
}

IMessageTarget* Find(std::string_view className)
{
    std::lock_guard guard(Lock());
    const auto& entries = Entries();
    auto it = std::find_if(entries.rbegin(), entries.rend(),
                           [className](const Entry& e) { return e.className == className; });
    return it == entries.rend() ? nullptr : it->window;
}

LRESULT Send(IMessageTarget* window, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard guard(Lock());
    const auto& entries = Entries();
    const bool registered = std::any_of(entries.begin(), entries.end(),
                                        [window](const Entry& e) { return e.window == window; });
    // Perform runs with the lock held, so another thread's Unregister waits until the message has
    // been handled; an unknown or stale pointer is only compared, never called.
    return registered ? window->Perform(msg, wParam, lParam) : 0;
}

} // namespace HostWindows

extern "C" {

void* VqpHostFindWindow(const char* className)
{
    return className ? HostWindows::Find(className) : nullptr;
}

intptr_t VqpHostSendMessage(void* window, unsigned msg, uintptr_t wParam, intptr_t lParam)
{
    return HostWindows::Send(static_cast<IMessageTarget*>(window), msg, wParam, lParam);
}

} // extern "C"
