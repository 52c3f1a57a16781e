/*
 * Keeps the process-wide user interface in an atomic pointer that starts at a console fallback
 * writing 'caption: text' to standard error. The optional IUserInterface methods get do-nothing
 * defaults that return no progress window.
 */
#include "platform/UserInterface.h"

#include <atomic>
#include <iostream>

namespace {

class TConsoleUserInterface final : public IUserInterface {
public:
    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon) override
    {
        std::cerr << caption << ": " << text << std::endl;
    }
};

TConsoleUserInterface consoleUserInterface;
std::atomic<IUserInterface*> currentUserInterface{&consoleUserInterface};

} // namespace

void IUserInterface::SetBusyCursor(bool) {}

IProgressWindow* IUserInterface::CreateProgressWindow(const std::string&, const std::string&, int)
{
    return nullptr;
}

void IUserInterface::DestroyProgressWindow() {}

IProgressWindow* IUserInterface::FormAttesa()
{
    return nullptr;
}

IUserInterface& UserInterface()
{
    return *currentUserInterface.load(std::memory_order_acquire);
}

void SetUserInterface(IUserInterface* ui)
{
    // Null installs the fallback, so the pointer that UserInterface() dereferences is never null.
    currentUserInterface.store(ui ? ui : &consoleUserInterface, std::memory_order_release);
}
