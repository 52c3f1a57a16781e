/*
 * Decides whether a widget can take the focus by keyboard, and moves the focus straight to a
 * chosen target or, failing that, along Qt's focus chain from a starting widget within its window.
 */
#include "controls/FocusChain.h"

#include <QWidget>

bool CanTakeFocus(const QWidget* widget)
{
    // Tests the TabFocus bit, so TabFocus, StrongFocus and WheelFocus qualify, while ClickFocus
    // and NoFocus do not.
    return widget && widget->isVisible() && widget->isEnabled() && widget->window()->isVisible() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

void MoveFocus(QWidget* from, QWidget* target, bool forward)
{
    if (CanTakeFocus(target)) {
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    // The walk stops on returning to `from`, so a chain where nothing qualifies ends without
    // looping.
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // Widgets on other windows and widgets with a focus proxy are passed over.
        if (w->window() == from->window() && CanTakeFocus(w) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
