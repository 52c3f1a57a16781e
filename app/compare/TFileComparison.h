// Compares a configuration file's values with the ECU's, or with the values
// in memory when no ECU is connected, and writes the file's values that the
// user chooses: from the main window's menu, and after a connect that finds
// the ECU holding other values than those prepared without it.
#pragma once

#include "app/compare/TDifferencesDialog.h"

#include <QString>

#include <filesystem>
#include <string>

class IDialogs;
class QWidget;
class TSerialDataModule;

class TFileComparison {
public:
    TFileComparison(TSerialDataModule& table, IDialogs& dialogs) : table_(table), dialogs_(dialogs) {}

    // Shows what differs between `fileName` and the ECU (or memory) and
    // writes the file's values of the rows the user ticks. Failures are shown.
    void CompareWithFile(QWidget* parent, const std::filesystem::path& fileName);

    // After a connect: `prepared` is the configuration text of the values
    // held before it, from the file `fileName` when not empty. Asks which
    // values to keep when they differ from the ECU's and writes the prepared
    // ones when so answered; KeepEcu when nothing differs, Cancelled when the
    // write failed (it has been reported).
    TDifferencesDialog::TAnswer AskAfterConnect(QWidget* parent, const std::string& prepared,
                                                const std::filesystem::path& fileName, bool edited);

    // With an ECU connected: shows what loading `fileName` writes to it, read
    // now; true when the user confirms. Failures are shown.
    bool ConfirmLoad(QWidget* parent, const std::filesystem::path& fileName);

private:
    // Re-reads the ECU when one is connected; false, with a message titled
    // `title`, when the link was lost meanwhile.
    bool ReadEcu(const std::string& title);
    // Lists what differs, asks which to write, shows every value the write
    // changes, writes once confirmed and tells what still differs.
    void CompareText(QWidget* parent, const std::string& plain, const std::filesystem::path& fileName);
    QString Text(int n) const;
    QString Text(int n, const QString& argument) const;

    TSerialDataModule& table_;
    IDialogs& dialogs_;
};
