/*
 * Keeps a field's confirmed number in step with its text. Reads parse and normalise the text,
 * falling back to the confirmed value. Writes clamp or snap, store the value and rewrite the text.
 * Focus moving to or from another window is ignored.
 */
#include "controls/fields/TConfirmedNumber.h"

#include "controls/ValueText.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace {
// The window going inactive (a message box, another program) is no leaving.
bool IsWindowActivation(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}
} // namespace

double TConfirmedNumber::GetDouble() const
{
    double value = confirmed_;
    if (!ParseNumberText(field_.text(), value))
        value = confirmed_;
    return rules_.Normalise(value);
}

void TConfirmedNumber::SetDouble(double value)
{
    // An out-of-range value takes the violated limit and is not snapped. With limits 0 to 10 and
    // step 3, 12 gives 10, while 7 is in range and snaps to 6.
    if (rules_.LimitsActive() && (value < rules_.MinValue() || value > rules_.MaxValue()))
        value = value < rules_.MinValue() ? rules_.MinValue() : rules_.MaxValue();
    else
        value = rules_.Snap(value);
    confirmed_ = value;
    field_.setText(ValueText(value));
}

int TConfirmedNumber::GetInt() const
{
    return static_cast<int>(std::lround(GetDouble()));
}

void TConfirmedNumber::SetInt(int value)
{
    // Normalised and rounded here, then SetDouble clamps or snaps once more before showing it.
    SetDouble(std::round(rules_.Normalise(value)));
}

void TConfirmedNumber::Confirm()
{
    confirmed_ = GetDouble();
    field_.setText(ValueText(confirmed_));
}

void TConfirmedNumber::Revert()
{
    SetDouble(confirmed_);
    field_.selectAll();
}

bool TConfirmedNumber::RefusesCharacter(const QKeyEvent& event, bool decimals, bool negatives) const
{
    // Only plain typed keys are judged; shortcuts with Ctrl, Alt or Meta, and non-printing keys,
    // pass through.
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString typed = event.text();
    return plain && typed.size() == 1 && typed[0].isPrint() &&
           !AcceptsNumberCharacter(field_, typed[0], decimals, negatives);
}

void TConfirmedNumber::FocusIn(Qt::FocusReason reason)
{
    if (IsWindowActivation(reason))
        return;
    double typed = 0;
    // Text that does not parse leaves the confirmed value, which SetDouble then shows in place of
    // that text.
    if (ParseNumberText(field_.text(), typed))
        confirmed_ = typed;
    SetDouble(confirmed_);
}

void TConfirmedNumber::FocusOut(Qt::FocusReason reason)
{
    if (IsWindowActivation(reason))
        return;
    // With validation the typed text gives way to the confirmed value; without it, the text is
    // taken, normalised, as the new confirmed value.
    if (validation_)
        SetDouble(confirmed_);
    else
        Confirm();
}
