/*
 * Shows Qt message boxes, file dialogs and other modal dialogs. Each one runs inside the lifetime
 * of a TFocusReturn. That object notes the active window and the focused widget before the dialog
 * opens. When the function returns, it reactivates that window and refocuses that widget, if both
 * still exist and are visible.
 */
#include "app/TDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Gives the keyboard back to the window a modal one was opened from once the
// modal one is gone: without a window manager nobody else does, and the
// keys would go nowhere until a click.
class TFocusReturn {
public:
    // Prefers the active window. Only when none is active does it use the parent's top-level
    // window, and with no parent there is none.
    explicit TFocusReturn(QWidget* parent)
        : window_(QApplication::activeWindow() ? QApplication::activeWindow() : parent ? parent->window() : nullptr),
          focus_(QApplication::focusWidget())
    {
    }
    TFocusReturn(const TFocusReturn&) = delete;
    TFocusReturn& operator=(const TFocusReturn&) = delete;
    ~TFocusReturn()
    {
        // QPointer becomes null if the window was deleted while the dialog ran, so a destroyed
        // window is never touched.
        if (!window_ || !window_->isVisible())
            return;
        window_->activateWindow();
        // Focus goes back only to a widget that still belongs to the reactivated window. Otherwise
        // that window keeps whatever focus Qt gives it.
        if (focus_ && focus_->window() == window_ && focus_->isVisible())
            focus_->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// Error, and any value not listed in the switch, maps to Critical.
QMessageBox::Icon BoxIcon(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Information:
        return QMessageBox::Information;
    case TMessageIcon::Warning:
        return QMessageBox::Warning;
    case TMessageIcon::Question:
        return QMessageBox::Question;
    case TMessageIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

QString RunFileDialog(QWidget* parent, const TFileDialogSetup& setup, QFileDialog::AcceptMode mode)
{
    const TFocusReturn focusReturn(parent);
    // A relative start folder is resolved against the current directory before the dialog opens.
    QFileDialog dialog(parent, QString(), QDir(setup.startFolder).absolutePath(), setup.filter);
    dialog.setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(setup.defaultSuffix);
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& caption, TMessageIcon icon)
{
    const TFocusReturn focusReturn(parent);
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

QString TQtDialogs::SaveFileName(QWidget* parent, const TFileDialogSetup& setup)
{
    return RunFileDialog(parent, setup, QFileDialog::AcceptSave);
}

QString TQtDialogs::OpenFileName(QWidget* parent, const TFileDialogSetup& setup)
{
    return RunFileDialog(parent, setup, QFileDialog::AcceptOpen);
}

bool TQtDialogs::Confirm(QWidget* parent, const QString& text, const QString& caption)
{
    const TFocusReturn focusReturn(parent);
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // With No as the default, Enter alone never confirms.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool TQtDialogs::ConfirmDespite(QWidget* parent, const QString& text, const QString& caption,
                                const TButtonTexts& buttons)
{
    const TFocusReturn focusReturn(parent);
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
    QPushButton* goOn = box.addButton(buttons.goOn, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(buttons.cancel, QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Cancel is also the Escape button, so Escape, closing the box and Cancel all return false.
    // Only the go-on button returns true.
    return box.clickedButton() == goOn;
}

IDialogs::TUnsavedAnswer TQtDialogs::AskUnsaved(QWidget* parent, const QString& text, const QString& caption,
                                                const TButtonTexts& buttons)
{
    const TFocusReturn focusReturn(parent);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(buttons.save, QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(buttons.discard, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(buttons.cancel, QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Any click other than save or discard, Escape included, counts as Cancel.
    if (box.clickedButton() == save)
        return TUnsavedAnswer::Save;
    if (box.clickedButton() == discard)
        return TUnsavedAnswer::Discard;
    return TUnsavedAnswer::Cancel;
}

int TQtDialogs::Exec(QDialog& dialog)
{
    // The dialog's parent stands in when no window is active.
    const TFocusReturn focusReturn(dialog.parentWidget());
    return dialog.exec();
}
