// A one-line number field with its own limits and step, a confirmed value
// that Escape and leaving return to, and a focus chain that skips fields
// which cannot take the focus.
#pragma once

#include "controls/NumberRules.h"

#include <QLineEdit>
#include <QPointer>

class TNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget* parent = nullptr);

    double Precision() const { return rules_.Precision(); }
    void SetPrecision(double step) { rules_.SetPrecision(step); }
    double GetPrecision() const { return rules_.Precision(); }
    double MaxValue() const { return rules_.MaxValue(); }
    double MinValue() const { return rules_.MinValue(); }
    double GetLimit(int index) const { return rules_.GetLimit(index); }
    // Index 1 the maximum, 2 the minimum; refused when it would cross the other.
    bool SetLimit(int index, double value) { return rules_.SetLimit(index, value); }
    bool DisableLimit() const { return rules_.DisableLimit(); }
    void SetDisableLimit(bool off) { rules_.SetDisableLimit(off); }
    bool Validation() const { return validation_; }
    void SetValidation(bool on) { validation_ = on; }
    // Tags for the host window; the field never reads them.
    int DataCode() const { return dataCode_; }
    void SetDataCode(int code) { dataCode_ = code; }
    int DataIndex() const { return dataIndex_; }
    void SetDataIndex(int index) { dataIndex_ = index; }
    int VisibilityLevel() const { return visibilityLevel_; }
    // 0 to 100; others are ignored.
    void SetVisibilityLevel(int level);

    QWidget* NextControl() const { return next_; }
    void SetNextControl(QWidget* control) { next_ = control; }
    QWidget* PrevControl() const { return prev_; }
    void SetPrevControl(QWidget* control) { prev_ = control; }
    // The chain's first control that can take the focus, or none.
    QWidget* GetNextControl() const;
    QWidget* GetPrevControl() const;

    double ConfirmedValue() const { return confirmed_; }
    // The text's number, clamped and stepped; the confirmed value when the
    // text is not a number. The text stays.
    double GetDouble() const;
    // Shows `value` (the violated limit, or stepped) and confirms it.
    void SetDouble(double value);
    int GetInt() const;
    void SetInt(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Confirm();

    TNumberRules rules_;
    double confirmed_ = 0;
    bool validation_ = true;
    int dataCode_ = -1;
    int dataIndex_ = -1;
    int visibilityLevel_ = 90;
    QPointer<QWidget> next_;
    QPointer<QWidget> prev_;
};
