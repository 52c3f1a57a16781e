/*
 * Keeps a check box in step with one number parameter: the box is checked when CheckConditionHolds
 * is true for the parameter's value. InitData, ShowStoredState and Perform all derive the checked
 * state from that value through SetupCheckedState. A user click either writes checkedValue_ or
 * uncheckedValue_, or merges the bits of the chosen value under the mask held in conditionValue_.
 * After every write the box is set again from what the parameter reports.
 */
#include "controls/TQorCheckBox.h"

#include "controls/TResizer.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"

// For ccMaskedBit the masked integer is compared with checkedValue. For example, v 13 and
// conditionValue 4 give 13 & 4 = 4, so the box is checked only when checkedValue is 4.
bool CheckConditionHolds(TCheckCondition condition, double v, double conditionValue, double checkedValue)
{
    switch (condition) {
    case ccEqualTo: return v == conditionValue;
    case ccNotEqualTo: return v != conditionValue;
    case ccMinorOf: return v < conditionValue;
    case ccGreaterOf: return v > conditionValue;
    case ccMaskedBit: return (TruncateToInt(v) & TruncateToInt(conditionValue)) == checkedValue;
    }
    return false;
}

TQorCheckBox::TQorCheckBox(QWidget* parent) : QCheckBox(parent), resizer_(new TResizer(this))
{
    // Only the user's clicks write; setChecked from a value raises no clicked.
    connect(this, &QAbstractButton::clicked, this, &TQorCheckBox::Click);
}

TQorNumber* TQorCheckBox::Value() const
{
    return static_cast<TQorNumber*>(Observed());
}

void TQorCheckBox::SetNumber(TQorNumber* number)
{
    Observe(number);
}

void TQorCheckBox::SetCheckCondition(TCheckCondition condition)
{
    condition_ = condition;
    // Each condition setter re-reads the parameter so the box reflects the new test at once.
    InitData();
}

void TQorCheckBox::SetConditionValue(double value)
{
    conditionValue_ = value;
    InitData();
}

bool TQorCheckBox::InitData()
{
    TQorNumber* number = Value();
    if (!number)
        return true;
    // Invalidating first makes GetData fetch the parameter again rather than reuse a held value.
    number->InvalidateData();
    double value = 0;
    const bool ok = number->GetData(&value);
    // The box is set even when the read fails, from the 0 that value started with.
    SetupCheckedState(value);
    return ok;
}

void TQorCheckBox::SetupCheckedState(double value)
{
    setChecked(CheckConditionHolds(condition_, value, conditionValue_, checkedValue_));
}

void TQorCheckBox::ShowStoredState()
{
    if (TQorNumber* number = Value()) {
        double value = 0;
        number->GetData(&value);
        SetupCheckedState(value);
    }
}

void TQorCheckBox::Click()
{
    TQorNumber* number = Value();
    if (!number)
        return;
    // By the time clicked arrives, Qt has already toggled the box, so isChecked is the user's new
    // choice.
    const double chosen = isChecked() ? checkedValue_ : uncheckedValue_;
    if (condition_ != ccMaskedBit) {
        // Off-values such as 12000 rpm lie beyond the parameter's limits.
        const bool limitsWereOff = number->DisableLimits();
        number->SetDisableLimits(true);
        number->SetData(chosen);
        number->SetDisableLimits(limitsWereOff);
    } else {
        double current = 0;
        // Without a readable current value nothing is written, because the bits outside the mask
        // would be unknown.
        if (number->GetData(&current)) {
            const int mask = TruncateToInt(conditionValue_);
            // Bits outside the mask are kept and bits inside it come from chosen: current 10, mask
            // 6 and chosen 4 give (10 & ~6) | (4 & 6) = 8 | 4 = 12.
            number->SetData((TruncateToInt(current) & ~mask) | (TruncateToInt(chosen) & mask));
        }
    }
    // A refused or failed write leaves the box as the parameter really is.
    ShowStoredState();
}

LRESULT TQorCheckBox::Perform(unsigned msg, WPARAM wParam, LPARAM)
{
    TQorNumber* number = Value();
    if (!number)
        return 0;
    // WM_DATAAVAILABLE first hands the parameter the data pointed to by wParam; both messages then
    // redraw the box from the stored value.
    if (msg == WM_DATAAVAILABLE)
        number->InitData(reinterpret_cast<const int*>(wParam));
    if (msg == WM_DATAAVAILABLE || msg == WM_DATACHANGED)
        ShowStoredState();
    return 0;
}
