// The choice field bound to one scalar parameter whose value is the index of
// the chosen item. Enter opens the list and Enter in the list writes the
// choice; with the list closed the arrows move along the focus chain.
#pragma once

#include "controls/TChainLinks.h"
#include "controls/TChildLabel.h"
#include "controls/TListKeysComboBox.h"
#include "controls/TParameterObserver.h"
#include "controls/TResizer.h"

#include <QPointer>

class TQorNumber;

class TQorComboBox : public TListKeysComboBox, public TParameterObserver, public TChainLinks {
    Q_OBJECT
public:
    explicit TQorComboBox(QWidget* parent = nullptr);
    ~TQorComboBox() override;

    TChildLabel* ComboLabel() const { return label_; }
    TResizer* Resizer() const { return resizer_; }
    TQorNumber* Value() const;
    void SetNumber(TQorNumber* number);
    bool ArrowMoveFocus() const { return arrowMoveFocus_; }
    void SetArrowMoveFocus(bool on) { arrowMoveFocus_ = on; }

    // Reads the parameter from the ECU and selects its item.
    bool InitData();
    void FocusNextControl();
    void FocusPrevControl();
    // The item that stands for `value`; -1 for none.
    int ItemOf(double value) const;

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool ArrowKey(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Commit(int index);
    void ShowStoredItem(double value);
    // The item of the value held, without asking the ECU.
    void ShowHeldItem();

    QPointer<TChildLabel> label_;
    QPointer<TResizer> resizer_;
    bool arrowMoveFocus_ = true;
};
