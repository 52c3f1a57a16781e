/*
 * Confirms a choice on activation by setting the entry index and emitting Confirmed. Up and Down
 * move along the skipping focus chain.
 */
#include "controls/fields/TKeyComboBox.h"

#include <QKeyEvent>

TKeyComboBox::TKeyComboBox(QWidget* parent) : TListKeysComboBox(parent), TUnboundField(this)
{
    connect(this, &QComboBox::activated, this, &TKeyComboBox::Confirm);
}

void TKeyComboBox::Confirm(int index)
{
    SetEntryIndex(index);
    emit Confirmed(index);
}

bool TKeyComboBox::ArrowKey(QKeyEvent* event)
{
    const bool up = event->key() == Qt::Key_Up;
    if (QWidget* target = up ? GetPrevControl() : GetNextControl())
        target->setFocus(up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}
