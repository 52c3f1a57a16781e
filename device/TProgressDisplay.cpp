/*
 * Shows a busy cursor and a progress window for the object's lifetime. open_ makes Close act only
 * once, so an early Close followed by destruction restores the cursor only once.
 */
#include "device/TProgressDisplay.h"

#include "platform/UserInterface.h"

TProgressDisplay::TProgressDisplay(const std::string& caption, const std::string& label)
{
    UserInterface().SetBusyCursor(true);
    UserInterface().CreateProgressWindow(caption, label, ProgressAnimation);
}

TProgressDisplay::~TProgressDisplay()
{
    Close();
}

void TProgressDisplay::Close()
{
    if (!open_)
        return;
    open_ = false;
    UserInterface().DestroyProgressWindow();
    UserInterface().SetBusyCursor(false);
}

void TProgressDisplay::Report(int index, int count)
{
    IProgressWindow* window = UserInterface().FormAttesa();
    // Worked: item 3 of 12 sets 25 percent; a count of 0 sets nothing, which also avoids a
    // division by zero.
    if (window && window->Visible() && count > 0)
        window->SetProgress(index * 100 / count);
}
