// The numeric entry field bound to one scalar parameter: lets only the
// characters of a number through, writes on Enter, restores on Escape and
// moves the focus along its own chain.
#pragma once

#include "controls/fields/NumberRules.h"
#include "controls/TChildLabel.h"
#include "controls/TParameterObserver.h"
#include "controls/TResizer.h"

#include <QLineEdit>
#include <QPointer>

class TQorNumber;

class TValueEditEx : public QLineEdit, public TParameterObserver {
    Q_OBJECT
public:
    explicit TValueEditEx(QWidget* parent = nullptr);
    ~TValueEditEx() override;

    TChildLabel* EditLabel() const { return label_; }
    TResizer* Resizer() const { return resizer_; }
    TQorNumber* Value() const;
    // Moves the edit to the new parameter's observer list; shows nothing yet.
    void SetNumber(TQorNumber* number);
    bool Validation() const { return validation_; }
    void SetValidation(bool on) { validation_ = on; }
    QWidget* NextControl() const { return next_; }
    void SetNextControl(QWidget* control) { next_ = control; }
    QWidget* PrevControl() const { return prev_; }
    void SetPrevControl(QWidget* control) { prev_ = control; }
    bool ArrowMoveFocus() const { return arrowMoveFocus_; }
    void SetArrowMoveFocus(bool on) { arrowMoveFocus_ = on; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    void SetBorderStyle(bool framed);

    // Writes the text to the parameter; false for no parameter, a text that
    // is not a number, or a refused write. Shows what the parameter holds after.
    bool AcquireValue();
    // Reads the parameter from the ECU and shows it.
    bool InitData();
    void FocusNextControl();
    void FocusPrevControl();
    // The height the font and border ask for.
    int AdjustHeight() const;

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Decimals and negatives as the parameter allows; both without one.
    TNumberForm NumberForm() const;
    bool AcceptsCharacter(QChar c) const;
    void Commit();
    void ShowStoredValue();
    void UpdateHeight();

    QPointer<TChildLabel> label_;
    QPointer<TResizer> resizer_;
    QPointer<QWidget> next_;
    QPointer<QWidget> prev_;
    bool validation_ = true;
    bool arrowMoveFocus_ = true;
    bool autoSize_ = true;
};
