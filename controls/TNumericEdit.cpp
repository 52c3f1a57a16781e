/*
 * Keeps a confirmed value beside the edited text. GetDouble reads the text through ParseNumberText
 * and rules_, falling back on confirmed_. SetDouble and Confirm store confirmed_ and show it with
 * ValueText. Enter confirms and moves along the chain, Escape returns to the confirmed value, and
 * focus entry and exit bring text and value together again unless only the window's activation
 * changed.
 */
#include "controls/TNumericEdit.h"

#include "controls/SkippingChain.h"
#include "controls/ValueText.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <cmath>

namespace {
// The window going inactive (a message box, another program) is no leaving.
bool IsWindowActivation(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}
} // namespace

TNumericEdit::TNumericEdit(QWidget* parent) : QLineEdit(QStringLiteral("0"), parent) {}

void TNumericEdit::SetVisibilityLevel(int level)
{
    if (level < 0 || level > 100)
        return;
    visibilityLevel_ = level;
}

QWidget* TNumericEdit::GetNextControl() const
{
    return SkippingChainTarget(this, next_, true);
}

QWidget* TNumericEdit::GetPrevControl() const
{
    return SkippingChainTarget(this, prev_, false);
}

double TNumericEdit::GetDouble() const
{
    double value = confirmed_;
    // After a failed parse, value is set back to confirmed_, whatever the parser left in it.
    if (!ParseNumberText(text(), value))
        value = confirmed_;
    return rules_.Normalise(value);
}

void TNumericEdit::SetDouble(double value)
{
    // A value beyond an active limit becomes that limit and is not stepped; any other value is
    // snapped.
    if (rules_.LimitsActive() && (value < rules_.MinValue() || value > rules_.MaxValue()))
        value = value < rules_.MinValue() ? rules_.MinValue() : rules_.MaxValue();
    else
        value = rules_.Snap(value);
    confirmed_ = value;
    setText(ValueText(value));
}

int TNumericEdit::GetInt() const
{
    // std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(GetDouble()));
}

void TNumericEdit::SetInt(int value)
{
    SetDouble(std::round(rules_.Normalise(value)));
}

void TNumericEdit::Confirm()
{
    confirmed_ = GetDouble();
    setText(ValueText(confirmed_));
}

void TNumericEdit::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        Confirm();
        // The base handling of Enter can emit signals whose receivers delete this field; the
        // QPointer shows that before the field is touched again.
        QPointer<TNumericEdit> self(this);
        QLineEdit::keyPressEvent(event);
        if (!self)
            return;
        if (QWidget* next = GetNextControl())
            next->setFocus(Qt::TabFocusReason);
        else
            selectAll();
        return;
    }
    case Qt::Key_Escape:
        // Escape drops the edit and shows the confirmed value again.
        SetDouble(confirmed_);
        selectAll();
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (QWidget* target = event->key() == Qt::Key_Up ? GetPrevControl() : GetNextControl())
            target->setFocus(event->key() == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        event->accept();
        return;
    default: break;
    }
    const QString typed = event->text();
    if (plain && typed.size() == 1 && typed[0].isPrint()) {
        const bool decimals = rules_.Precision() == 0 || rules_.StepHasDecimals();
        // Refused characters are swallowed; all other keys go on to QLineEdit.
        if (!AcceptsNumberCharacter(*this, typed[0], decimals, rules_.NegativesPossible())) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TNumericEdit::focusInEvent(QFocusEvent* event)
{
    if (!IsWindowActivation(event->reason())) {
        // On entry a text that parses becomes the confirmed value, and SetDouble shows it clamped
        // or stepped.
        double typed = 0;
        if (ParseNumberText(text(), typed))
            confirmed_ = typed;
        SetDouble(confirmed_);
    }
    QLineEdit::focusInEvent(event);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event)
{
    if (!IsWindowActivation(event->reason())) {
        // With validation on, leaving drops an unconfirmed text; with it off, leaving confirms
        // what was typed.
        if (validation_)
            SetDouble(confirmed_);
        else
            Confirm();
    }
    QLineEdit::focusOutEvent(event);
}
