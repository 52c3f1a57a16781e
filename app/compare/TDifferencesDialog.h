// The parameters whose values differ between a configuration file and the
// ECU (or the values in memory): caption, both values and unit, one row each.
// After a connect it asks which values to keep; from the menu it lets the
// user tick the rows whose file values are to be written, then shows every
// value the write changes before it is made.
#pragma once

#include "device/ConfigurationChanges.h"

#include <QDialog>

#include <set>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;
class TSerialDataModule;

class TDifferencesDialog final : public QDialog {
    Q_OBJECT
public:
    enum class TPurpose {
        // Write the file's values, keep the ECU's, or cancel the connect.
        Connect,
        // Write the file's values of the ticked rows, or close.
        Compare,
        // Write what the ticked rows change, or cancel.
        ConfirmWrite,
    };
    // The connect's answers, as the dialog's result.
    enum TAnswer { Cancelled = QDialog::Rejected, WriteFile = QDialog::Accepted, KeepEcu = 2 };

    // `fileColumn` and `otherColumn` head the two value columns; each change's
    // `loaded` value goes under the first, its `current` under the second.
    // Each row holds its parameter's name as the data of its first column.
    TDifferencesDialog(QWidget* parent, const TSerialDataModule& table, TPurpose purpose, const QString& heading,
                       const QString& fileColumn, const QString& otherColumn, const QString& writeText,
                       const std::vector<TConfigurationChange>& changes);

    // The names of the parameters of the ticked rows.
    std::set<std::string> ChosenRows() const;

private:
    QPushButton* AddButton(const QString& text, const char* name, int result);
    QString Text(int n) const;
    void UpdateWriteButton();

    const TSerialDataModule& table_;
    QTreeWidget* differences_;
    QPushButton* write_ = nullptr;
    std::vector<std::string> rowNames_;
};
