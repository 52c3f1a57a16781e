/*
 * Routes the number field's keys and focus events into TConfirmedNumber. Enter confirms and moves
 * on, Escape reverts, and the arrows follow the skipping chain. Other characters are filtered by
 * Form, which the validator also asks.
 */
#include "controls/fields/TNumericEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

TNumericEdit::TNumericEdit(QWidget* parent)
    : QLineEdit(QStringLiteral("0"), parent), TConfirmedNumber(this), TUnboundField(this)
{
    // Pasted or dropped text holds to the same characters as typed text.
    setValidator(new TNumberValidator(this, [this]() -> std::optional<TNumberForm> { return Form(); }));
}

TNumberForm TNumericEdit::Form() const
{
    // Step 0 allows decimals. Limits 0 and 10 refuse "-", while limits 0 and 0 allow it.
    return {Rules().Precision() == 0 || Rules().StepHasDecimals(), Rules().NegativesPossible()};
}

void TNumericEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        Confirm();
        // The base handling may run handlers that delete this field; the guard keeps the focus
        // move off a destroyed object.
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
        Revert();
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
    const TNumberForm form = Form();
    if (RefusesCharacter(*event, form.decimals, form.negatives)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumericEdit::focusInEvent(QFocusEvent* event)
{
    FocusIn(event->reason());
    QLineEdit::focusInEvent(event);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event)
{
    FocusOut(event->reason());
    QLineEdit::focusOutEvent(event);
}
