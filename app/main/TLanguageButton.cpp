/*
 * Draws the normal tool button, then, only while it is checked, a three-pixel dark-blue frame just
 * inside its edges.
 */
#include "app/main/TLanguageButton.h"

#include "app/Colors.h"

#include <QPainter>

void TLanguageButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.setPen(QPen(DarkBlue, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
