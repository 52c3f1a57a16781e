// A user interface that records the messages it is asked to show. It is the
// process's interface while it exists.
#pragma once

#include "platform/UserInterface.h"

#include <string>
#include <vector>

struct TShownMessage {
    std::string text;
    std::string caption;
    TMessageIcon icon;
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

    std::vector<TShownMessage> messages;
};
