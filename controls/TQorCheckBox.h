// A check box bound to a scalar parameter: checked by a condition on its
// value; a click by the user writes one of two values, or sets or clears
// the bits of a mask.
#pragma once

#include "controls/TParameterObserver.h"
#include "controls/TResizer.h"

#include <QCheckBox>
#include <QPointer>

class TQorNumber;

enum TCheckCondition { ccEqualTo, ccNotEqualTo, ccMinorOf, ccGreaterOf, ccMaskedBit };

// Whether a box with these settings is checked for the value `v`.
bool CheckConditionHolds(TCheckCondition condition, double v, double conditionValue, double checkedValue);

class TQorCheckBox : public QCheckBox, public TParameterObserver {
    Q_OBJECT
public:
    explicit TQorCheckBox(QWidget* parent = nullptr);

    TResizer* Resizer() const { return resizer_; }
    TQorNumber* Value() const;
    void SetNumber(TQorNumber* number);
    TCheckCondition Condition() const { return condition_; }
    // Re-reads the parameter from the ECU under the new condition.
    void SetCheckCondition(TCheckCondition condition);
    double ConditionValue() const { return conditionValue_; }
    void SetConditionValue(double value);
    double CheckedValue() const { return checkedValue_; }
    void SetCheckedValue(double value) { checkedValue_ = value; }
    double UncheckedValue() const { return uncheckedValue_; }
    void SetUncheckedValue(double value) { uncheckedValue_ = value; }

    // Reads the parameter from the ECU and sets the box from it.
    bool InitData();
    // Sets the box from a value; never writes.
    void SetupCheckedState(double value);

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The user toggled the box.
    void Click();
    void ShowStoredState();

    QPointer<TResizer> resizer_;
    TCheckCondition condition_ = ccNotEqualTo;
    double conditionValue_ = 0;
    double checkedValue_ = 1;
    double uncheckedValue_ = 0;
};
