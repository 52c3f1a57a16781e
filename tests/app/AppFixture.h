// The program as a technician meets it, on the offscreen screen this test
// program was built for: its own EEPROM file and settings, the simulated
// ECU, and dialogs that the test answers at once.
#pragma once

#include "app/TDialogs.h"
#include "app/main/TFormMain.h"
#include "app/TProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TAnsweredMessage {
    QString text;
    QString caption;
    TMessageIcon icon;
};

class TAnsweringDialogs final : public IDialogs {
public:
    void ShowMessage(QWidget*, const QString& text, const QString& caption, TMessageIcon icon) override
    {
        messages.push_back({text, caption, icon});
    }
    QString SaveFileName(QWidget*, const TFileDialogSetup& setup) override
    {
        saveSetups.push_back(setup);
        return saveAnswer;
    }
    QString OpenFileName(QWidget*, const TFileDialogSetup& setup) override
    {
        openSetups.push_back(setup);
        return openAnswer;
    }
    bool Confirm(QWidget*, const QString& text, const QString& caption) override
    {
        questions.push_back({text, caption, TMessageIcon::Question});
        return confirmAnswer;
    }
    bool ConfirmDespite(QWidget*, const QString& text, const QString& caption, const TButtonTexts& buttons) override
    {
        buttonTexts.push_back(buttons);
        warnings.push_back({text, caption, TMessageIcon::Warning});
        return goOnAnswer;
    }
    TUnsavedAnswer AskUnsaved(QWidget*, const QString& text, const QString& caption,
                              const TButtonTexts& buttons) override
    {
        buttonTexts.push_back(buttons);
        unsavedQuestions.push_back({text, caption, TMessageIcon::Question});
        return unsavedAnswer;
    }
    int Exec(QDialog& dialog) override
    {
        executed.push_back(dialog.objectName());
        if (onExec)
            onExec(dialog);
        return execAnswer;
    }

    std::vector<TAnsweredMessage> messages;
    std::vector<TAnsweredMessage> questions;
    bool confirmAnswer = false;
    // Questions that warn before going on; Cancel, their default, unless told.
    std::vector<TAnsweredMessage> warnings;
    bool goOnAnswer = false;
    // Questions about changes not saved; Cancel, their default, unless told.
    std::vector<TAnsweredMessage> unsavedQuestions;
    TUnsavedAnswer unsavedAnswer = TUnsavedAnswer::Cancel;
    std::vector<TButtonTexts> buttonTexts;
    std::vector<TFileDialogSetup> saveSetups;
    std::vector<TFileDialogSetup> openSetups;
    // The object names of the dialogs shown modally.
    std::vector<QString> executed;
    QString saveAnswer;
    QString openAnswer;
    // What every modal dialog answers: OK unless a test says otherwise.
    int execAnswer = QDialog::Accepted;
    // Looks at a modal dialog while it is "shown".
    std::function<void(QDialog&)> onExec;
};

// How the test program gets its live chart: linked in (ChartLinkedIn.cpp), or,
// when empty, from the module the program loads.
TChartWindowFactory LinkedChartFactory();

class TAppTest : public testing::Test {
protected:
    TAppTest();
    ~TAppTest() override;

    // Starts the program with the given libraries and shows its main window;
    // the chart is the test program's own unless the setup names a factory.
    void Start(const TMainWindowSetup& setup = {});
    TFormMain& Main() const { return program->FormMain(); }
    // Types a key into the main window as the keyboard would.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The ECU's byte at `address` through the link; -1 when it cannot be read.
    int EcuByte(int address);
    // The ECU's configuration bytes.
    std::vector<int> EcuBytes();
    void SetEnv(const char* name, const std::string& value);
    // Saves a picture of `widget` into the build's screenshot folder.
    static void SaveScreenshot(QWidget& widget, const std::string& name);

    TTempDir dir;
    TAnsweringDialogs dialogs;
    std::unique_ptr<TProgram> program;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};
