// The breakpoint dialog of the map grid: one number field per breakpoint of
// an axis, which may close with OK only when the breakpoints are in strict order.
#pragma once

#include "controls/map/TGridReference.h"

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class TNumericEdit;

class TFormRiferimenti : public QDialog {
    Q_OBJECT
public:
    explicit TFormRiferimenti(QWidget* owner);

    QLabel* LabelTitolo() const { return labelTitolo_; }
    QScrollArea* BoxRiferimenti() const { return box_; }
    QPushButton* ButtonOk() const { return buttonOk_; }
    QPushButton* ButtonAnnulla() const { return buttonAnnulla_; }
    const QString& ErrorText() const { return errorText_; }
    void SetErrorText(const QString& text) { errorText_ = text; }
    TRefSortType SortType() const { return sortType_; }
    void SetSortType(TRefSortType sort) { sortType_ = sort; }
    int Count() const { return count_; }
    // The value the ECU will hold for a typed one; the order is checked on it.
    void SetStoredValue(std::function<double(double)> stored) { stored_ = std::move(stored); }
    // The row whose field takes the focus when the dialog opens.
    void SetFocusedRow(int index) { focusedRow_ = index; }

    // Adds the row of breakpoint `Count()`: its caption and its field "Edit" + index.
    TNumericEdit* AddRow(const QString& caption);
    // The field "Edit" + index, or none.
    TNumericEdit* Field(int index) const;

    // Closing with OK waits for the order check.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape puts back only the field's own value; the dialog stays.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOutRows();
    // The first index whose pair breaks the order; -1 when none does.
    int FirstOutOfOrder() const;

    QLabel* labelTitolo_;
    QScrollArea* box_;
    QWidget* rows_;
    std::vector<QLabel*> captions_;
    QPushButton* buttonOk_;
    QPushButton* buttonAnnulla_;
    QString errorText_ = QStringLiteral("I riferimenti devono essere oridinati!");
    TRefSortType sortType_ = stNone;
    int count_ = 0;
    int focusedRow_ = 0;
    std::function<double(double)> stored_ = [](double value) { return value; };
};
