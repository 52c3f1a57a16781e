// What the core asks of a person: message boxes, the busy cursor and the
// progress window of long operations. The GUI shows them as windows, the
// command-line tool on the terminal, tests record them.
#pragma once

#include <string>

enum class TMessageIcon { Information, Warning, Error, Question };

// The window that shows how far a connect, save or load has got.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    // Sets the bar to `percent` (0 to 100) of the whole.
    virtual void SetProgress(int percent) = 0;
    virtual bool Visible() const = 0;
};

// The resource of the animation that progress windows play.
constexpr int ProgressAnimation = 1000;

class IUserInterface {
public:
    virtual ~IUserInterface() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) = 0;

    // The application-busy cursor while `busy`, the default one after. An
    // interface without a cursor ignores it.
    virtual void SetBusyCursor(bool busy);
    // Creates the progress window with its animation playing, its progress at
    // 0 %, shown and painted at once; it is the current one until
    // DestroyProgressWindow. Null, with nothing shown, from an interface that
    // has no progress window.
    virtual IProgressWindow* CreateProgressWindow(const std::string& caption, const std::string& label,
                                                  int animation);
    virtual void DestroyProgressWindow();
    // The current progress window, or null.
    virtual IProgressWindow* FormAttesa();
};

IUserInterface& UserInterface();
// Installs `ui` for the whole process; nullptr puts back the default, which
// prints "caption: text" on standard error and shows no progress window.
void SetUserInterface(IUserInterface* ui);
