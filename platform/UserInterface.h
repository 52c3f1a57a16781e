// What the core asks of a person: message boxes for now. The GUI shows them
// as windows, the command-line tool on the terminal, tests record them.
#pragma once

#include <string>

enum class TMessageIcon { Information, Warning, Error, Question };

class IUserInterface {
public:
    virtual ~IUserInterface() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) = 0;
};

IUserInterface& UserInterface();
// Installs `ui` for the whole process; nullptr puts back the default, which
// prints "caption: text" on standard error.
void SetUserInterface(IUserInterface* ui);
