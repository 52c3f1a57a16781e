// The parameters whose values differ between a configuration file and the
// ECU (or the values in memory): name, both values and unit, one row each.
// After a connect it asks which values to keep; from the menu it lets the
// user tick the rows whose file values are to be written.
#pragma once

#include "device/ConfigurationChanges.h"

#include <QDialog>

#include <set>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

class TDifferencesDialog final : public QDialog {
    Q_OBJECT
public:
    enum class TPurpose {
        // Write the file's values, keep the ECU's, or cancel the connect.
        Connect,
        // Write the file's values of the ticked rows, or close.
        Compare,
    };
    // The connect's answers, as the dialog's result.
    enum TAnswer { Cancelled = QDialog::Rejected, WriteFile = QDialog::Accepted, KeepEcu = 2 };

    // `fileColumn` and `otherColumn` head the two value columns; each change's
    // `loaded` value goes under the first, its `current` under the second.
    TDifferencesDialog(QWidget* parent, TPurpose purpose, const QString& heading, const QString& fileColumn,
                       const QString& otherColumn, const QString& writeText,
                       const std::vector<TConfigurationChange>& changes);

    // The names of the ticked rows.
    std::set<std::string> ChosenRows() const;

private:
    QPushButton* AddButton(const QString& text, const char* name, int result);
    void UpdateWriteButton();

    QTreeWidget* differences_;
    QPushButton* write_ = nullptr;
    std::vector<std::string> rowNames_;
};
