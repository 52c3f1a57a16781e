// The value dialog of the map grid: one number and how to apply it to the
// selected cells (set, add, or scale by a percentage).
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TNumericEdit;

class TFormModMappa : public QDialog {
    Q_OBJECT
public:
    explicit TFormModMappa(QWidget* owner);

    TNumericEdit* EditValore() const { return editValore_; }
    QGroupBox* GroupModalita() const { return groupModalita_; }
    QRadioButton* ModeButton(int mode) const;
    QPushButton* ButtonOK() const { return buttonOk_; }
    QPushButton* ButtonAnnulla() const { return buttonAnnulla_; }
    // The mode chosen when the window last closed: 0 absolute, 1 relative, 2 percentage.
    int Mode() const { return mode_; }
    // Chooses the mode's item in the group.
    void SetMode(int mode);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNumericEdit* editValore_;
    QGroupBox* groupModalita_;
    QButtonGroup* modes_;
    QPushButton* buttonOk_;
    QPushButton* buttonAnnulla_;
    int mode_ = 0;
};
