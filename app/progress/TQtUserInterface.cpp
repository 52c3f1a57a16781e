/*
 * Puts the core's interface on Qt. Messages go to the dialogs, parented to the active window or
 * else the main window. The busy cursor is counted so that each release matches one override. At
 * most one progress window exists, parented to the main window and tracked by QPointer, so it
 * reads null once it has been deleted elsewhere. When that window goes away, the keyboard returns
 * to the window that was active when it opened.
 */
#include "app/progress/TQtUserInterface.h"

#include "app/progress/TAnimation.h"
#include "app/TDialogs.h"
#include "app/progress/TFormAttesa.h"

#include <QApplication>
#include <QScreen>

// Text after the percentage in the progress window.
constexpr int TextCompleted = 20;

TQtUserInterface::TQtUserInterface(IDialogs& dialogs, std::function<QString(int)> text)
    : dialogs_(dialogs), text_(std::move(text))
{
}

TQtUserInterface::~TQtUserInterface()
{
    // The progress_ pointer is null when no window is shown or the main window has already deleted
    // it, and deleting null does nothing.
    delete progress_.data();
    // Undoes every override cursor still set, so none outlives this object.
    while (busyDepth_ > 0)
        SetBusyCursor(false);
}

void TQtUserInterface::ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon)
{
    QWidget* parent = QApplication::activeWindow();
    dialogs_.ShowMessage(parent ? parent : mainWindow_.data(), QString::fromStdString(text),
                         QString::fromStdString(caption), icon);
}

void TQtUserInterface::SetBusyCursor(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyDepth_;
    } else if (busyDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}

IProgressWindow* TQtUserInterface::CreateProgressWindow(const std::string& caption, const std::string& label,
                                                        int animation)
{
    // Any earlier progress window is deleted first, so only one exists at a time.
    delete progress_.data();
    progressOpener_ = QApplication::activeWindow();
    progress_ = new TFormAttesa(mainWindow_.data(), text_(TextCompleted));
    progress_->SetCaption(QString::fromStdString(caption));
    progress_->SetLabel(QString::fromStdString(label));
    progress_->Animate().Play(animation);
    // This also sets the text to "0%" followed by the completed word.
    progress_->SetProgress(0, true);
    const QRect screen = progress_->screen()->availableGeometry();
    // Centred on the usable area of whichever screen the window is on.
    progress_->move(screen.center() - progress_->rect().center());
    // The keyboard stays with the window that started the operation.
    progress_->setAttribute(Qt::WA_ShowWithoutActivating);
    progress_->show();
    // Painted at once, since the operation that follows holds the event loop.
    progress_->PaintNow();
    return progress_.data();
}

void TQtUserInterface::DestroyProgressWindow()
{
    delete progress_.data();
    // The keyboard goes back to the window at work, even where no window
    // manager hands it on.
    QWidget* opener = progressOpener_ && progressOpener_->isVisible() ? progressOpener_.data() : mainWindow_.data();
    // Activates a window only when none is active, and only one that is still visible.
    if (!QApplication::activeWindow() && opener && opener->isVisible())
        opener->activateWindow();
}

IProgressWindow* TQtUserInterface::FormAttesa()
{
    // Returns the same window as ProgressWindow, or null when none is open.
    return progress_.data();
}

TFormAttesa* TQtUserInterface::ProgressWindow() const
{
    return progress_.data();
}
