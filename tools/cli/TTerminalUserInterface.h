// The core's user interface on a terminal: message boxes on standard error,
// the progress window as a line on standard error when it is a terminal.
#pragma once

#include "platform/HostWindows.h"
#include "platform/UserInterface.h"

#include <memory>
#include <string>

class TTerminalProgress final : public IProgressWindow, public IMessageTarget {
public:
    TTerminalProgress(std::string caption, std::string label);
    ~TTerminalProgress() override;

    void SetProgress(int percent) override;
    bool Visible() const override { return true; }
    // The link library's own progress reports (WM_LINKPROGRESS).
    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;
    void Draw();

private:

    std::string caption_;
    std::string label_;
    int percent_ = 0;
    HostWindows::TRegistration registration_;
};

class TTerminalUserInterface final : public IUserInterface {
public:
    // Progress is drawn only when standard error is a terminal.
    TTerminalUserInterface();

    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override;
    IProgressWindow* CreateProgressWindow(const std::string& caption, const std::string& label,
                                          int animation) override;
    void DestroyProgressWindow() override;
    IProgressWindow* FormAttesa() override { return progress_.get(); }

private:
    bool showProgress_;
    std::unique_ptr<TTerminalProgress> progress_;
};

// Installs a terminal interface for the lifetime of the object.
class TTerminalUserInterfaceScope {
public:
    TTerminalUserInterfaceScope() { SetUserInterface(&ui_); }
    ~TTerminalUserInterfaceScope() { SetUserInterface(nullptr); }
    TTerminalUserInterfaceScope(const TTerminalUserInterfaceScope&) = delete;
    TTerminalUserInterfaceScope& operator=(const TTerminalUserInterfaceScope&) = delete;
    TTerminalUserInterface& Get() { return ui_; }

private:
    TTerminalUserInterface ui_;
};
