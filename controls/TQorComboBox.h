// The choice field bound to one scalar parameter whose value is the index of
// the chosen item. Enter opens the list and Enter in the list writes the
// choice; with the list closed the arrows move along the focus chain.
#pragma once

#include "controls/TChildLabel.h"
#include "controls/TParameterObserver.h"
#include "controls/TResizer.h"

#include <QComboBox>
#include <QPointer>

class TQorNumber;

class TQorComboBox : public QComboBox, public TParameterObserver {
    Q_OBJECT
public:
    explicit TQorComboBox(QWidget* parent = nullptr);
    ~TQorComboBox() override;

    TChildLabel* ComboLabel() const { return label_; }
    TResizer* Resizer() const { return resizer_; }
    TQorNumber* Value() const;
    void SetNumber(TQorNumber* number);
    QWidget* NextControl() const { return next_; }
    void SetNextControl(QWidget* control) { next_ = control; }
    QWidget* PrevControl() const { return prev_; }
    void SetPrevControl(QWidget* control) { prev_ = control; }
    bool ArrowMoveFocus() const { return arrowMoveFocus_; }
    void SetArrowMoveFocus(bool on) { arrowMoveFocus_ = on; }
    // The item that Escape returns to.
    int EntryIndex() const { return entryIndex_; }
    bool ListOpen() const;

    // Reads the parameter from the ECU and selects its item.
    bool InitData();
    void FocusNextControl();
    void FocusPrevControl();
    // The item that stands for `value`; -1 for none.
    int ItemOf(double value) const;

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ListKey(QKeyEvent* event);
    void FocusMoved(QWidget* now);
    void Commit(int index);
    void ShowStoredItem(double value);
    // The item of the value held, without asking the ECU.
    void ShowHeldItem();
    void SelectInList(int index);

    QPointer<TChildLabel> label_;
    QPointer<TResizer> resizer_;
    QPointer<QWidget> next_;
    QPointer<QWidget> prev_;
    bool arrowMoveFocus_ = true;
    int entryIndex_ = -1;
};
