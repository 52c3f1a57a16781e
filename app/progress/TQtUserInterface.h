// The core's user interface shown with Qt: message boxes through the
// dialogs, the application's busy cursor and the progress window.
#pragma once

#include "platform/UserInterface.h"

#include <QPointer>
#include <QString>

#include <functional>

class IDialogs;
class QWidget;
class TFormAttesa;

class TQtUserInterface final : public IUserInterface {
public:
    // `text` hands out interface text N of the current language.
    TQtUserInterface(IDialogs& dialogs, std::function<QString(int)> text);
    ~TQtUserInterface() override;
    TQtUserInterface(const TQtUserInterface&) = delete;
    TQtUserInterface& operator=(const TQtUserInterface&) = delete;

    // The window that message boxes and the progress window belong to.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override;
    void SetBusyCursor(bool busy) override;
    IProgressWindow* CreateProgressWindow(const std::string& caption, const std::string& label,
                                          int animation) override;
    void DestroyProgressWindow() override;
    IProgressWindow* FormAttesa() override;
    TFormAttesa* ProgressWindow() const;

private:
    IDialogs& dialogs_;
    std::function<QString(int)> text_;
    QPointer<QWidget> mainWindow_;
    // Also a child of the main window, so it may go with it.
    QPointer<TFormAttesa> progress_;
    // The window at work when the progress window came, that gets the keyboard back.
    QPointer<QWidget> progressOpener_;
    int busyDepth_ = 0;
};
