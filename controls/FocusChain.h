// Moving the focus along a control's explicit chain, or else the tab order.
#pragma once

class QWidget;

// Visible, enabled, on a showing window and willing to take the focus.
bool CanTakeFocus(const QWidget* widget);
// Focuses `target` when it can take the focus; otherwise the next (or
// previous) widget after `from` in the tab order that can.
void MoveFocus(QWidget* from, QWidget* target, bool forward);
