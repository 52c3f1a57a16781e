// The modal parts of the windows: message boxes, file dialogs and modal
// windows. The program shows them with Qt; tests answer them without waiting
// for a person.
#pragma once

#include "platform/UserInterface.h"

#include <QString>

class QDialog;
class QWidget;

// A file dialog as the file commands open it.
struct TFileDialogSetup {
    QString startFolder;
    QString filter;
    QString defaultSuffix;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption, TMessageIcon icon) = 0;
    // The chosen file, or empty when the user cancelled.
    virtual QString SaveFileName(QWidget* parent, const TFileDialogSetup& setup) = 0;
    virtual QString OpenFileName(QWidget* parent, const TFileDialogSetup& setup) = 0;
    // Asks a Yes/No question without an icon, No the default; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text, const QString& caption) = 0;
    // The captions of the buttons of the questions below, in the current language.
    struct TButtonTexts {
        QString goOn, save, discard, cancel;
    };
    // Asks whether to go on in spite of the warning `text`: go on or Cancel,
    // Cancel the default; true to go on.
    virtual bool ConfirmDespite(QWidget* parent, const QString& text, const QString& caption,
                                const TButtonTexts& buttons) = 0;
    enum class TUnsavedAnswer { Save, Discard, Cancel };
    // Asks what becomes of changes not saved: Save, Discard or Cancel, Cancel the default.
    virtual TUnsavedAnswer AskUnsaved(QWidget* parent, const QString& text, const QString& caption,
                                      const TButtonTexts& buttons) = 0;
    // Shows `dialog` modally and returns its result.
    virtual int Exec(QDialog& dialog) = 0;
};

class TQtDialogs final : public IDialogs {
public:
    void ShowMessage(QWidget* parent, const QString& text, const QString& caption, TMessageIcon icon) override;
    QString SaveFileName(QWidget* parent, const TFileDialogSetup& setup) override;
    QString OpenFileName(QWidget* parent, const TFileDialogSetup& setup) override;
    bool Confirm(QWidget* parent, const QString& text, const QString& caption) override;
    bool ConfirmDespite(QWidget* parent, const QString& text, const QString& caption,
                        const TButtonTexts& buttons) override;
    TUnsavedAnswer AskUnsaved(QWidget* parent, const QString& text, const QString& caption,
                              const TButtonTexts& buttons) override;
    int Exec(QDialog& dialog) override;
};
