/*
 * Changes a single colour role of a widget by editing a copy of its palette and setting the copy
 * back, leaving the other roles as they were.
 */
#include "app/Colors.h"

#include <QPalette>
#include <QWidget>

void SetTextColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

void SetBackground(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
    // Without auto-fill, the Window role is not painted behind the widget, so the colour would not
    // show.
    widget.setAutoFillBackground(true);
}
