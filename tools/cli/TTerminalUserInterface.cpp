/*
 * Draws the core's messages and progress on standard error. The progress line is redrawn in place
 * with a carriage return and an erase-line escape. ShowMessage erases that line, prints its
 * message, and draws the progress again, so the progress stays the last line.
 */
#include "tools/cli/TTerminalUserInterface.h"

#include "link/EcuLinkAbi.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <unistd.h>

TTerminalProgress::TTerminalProgress(std::string caption, std::string label)
    : caption_(std::move(caption)), label_(std::move(label)), registration_("TFormAttesa", this)
{
    Draw();
}

TTerminalProgress::~TTerminalProgress()
{
    // Clears the progress line when the window goes, so later output starts on a clean line.
    std::cerr << "\r\033[K" << std::flush;
}

void TTerminalProgress::SetProgress(int percent)
{
    percent_ = std::clamp(percent, 0, 100);
    Draw();
}

LRESULT TTerminalProgress::Perform(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam makes wParam a step added to the current percent; zero makes wParam the new
    // percent. At 40, (5, 1) gives 45 and (5, 0) gives 5, and both are clamped to 0–100.
    if (msg == WM_LINKPROGRESS)
        SetProgress(lParam ? percent_ + static_cast<int>(wParam) : static_cast<int>(wParam));
    return 0;
}

void TTerminalProgress::Draw()
{
    std::cerr << "\r\033[K" << caption_ << (caption_.empty() ? "" : ": ") << label_ << ' ' << percent_
              << " %" << std::flush;
}

// isatty gives 1 only for a terminal. When standard error is redirected, CreateProgressWindow
// returns null and no progress line is drawn.
TTerminalUserInterface::TTerminalUserInterface() : showProgress_(isatty(STDERR_FILENO) == 1) {}

void TTerminalUserInterface::ShowMessage(const std::string& text, const std::string& caption, TMessageIcon)
{
    if (progress_)
        std::cerr << "\r\033[K";
    std::cerr << "vqp418-cli: " << (caption.empty() ? "" : caption + ": ") << text << '\n' << std::flush;
    if (progress_)
        progress_->Draw();
}

IProgressWindow* TTerminalUserInterface::CreateProgressWindow(const std::string& caption,
                                                             const std::string& label, int)
{
    if (!showProgress_)
        return nullptr;
    progress_ = std::make_unique<TTerminalProgress>(caption, label);
    return progress_.get();
}

void TTerminalUserInterface::DestroyProgressWindow()
{
    progress_.reset();
}
