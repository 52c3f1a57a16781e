// A user interface that records the messages, busy cursors and progress
// windows it is asked to show. It is the process's interface while it exists.
#pragma once

#include "platform/UserInterface.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct TShownMessage {
    std::string text;
    std::string caption;
    TMessageIcon icon;
};

struct TShownProgress {
    std::string caption;
    std::string label;
    int animation = 0;
    // Every percentage set, the 0 % of its creation first.
    std::vector<int> percents;
    bool destroyed = false;
};

class TRecordingUserInterface final : public IUserInterface {
public:
    TRecordingUserInterface() { SetUserInterface(this); }
    ~TRecordingUserInterface() override { SetUserInterface(nullptr); }
    TRecordingUserInterface(const TRecordingUserInterface&) = delete;
    TRecordingUserInterface& operator=(const TRecordingUserInterface&) = delete;

    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override
    {
        messages.push_back({text, caption, icon});
    }

    void SetBusyCursor(bool busy) override { busyCursor.push_back(busy); }

    IProgressWindow* CreateProgressWindow(const std::string& caption, const std::string& label,
                                          int animation) override
    {
        progressWindows.push_back({caption, label, animation, {0}, false});
        current_ = std::make_unique<TWindow>(progressWindows.back(), progressVisible);
        return current_.get();
    }

    void DestroyProgressWindow() override
    {
        if (current_)
            current_->record.destroyed = true;
        current_.reset();
    }

    IProgressWindow* FormAttesa() override { return current_.get(); }

    std::vector<TShownMessage> messages;
    // Each change of the cursor, true for busy.
    std::vector<bool> busyCursor;
    std::deque<TShownProgress> progressWindows;
    // Whether the windows created from now on count as visible.
    bool progressVisible = true;

private:
    struct TWindow final : IProgressWindow {
        TWindow(TShownProgress& r, bool v) : record(r), visible(v) {}
        void SetProgress(int percent) override { record.percents.push_back(percent); }
        bool Visible() const override { return visible; }
        TShownProgress& record;
        bool visible;
    };

    std::unique_ptr<TWindow> current_;
};
