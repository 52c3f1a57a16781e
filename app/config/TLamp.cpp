/*
 * Paints a band lamp as a dark square of its colour, lit from the bottom in proportion to the
 * fill, with a black outline.
 */
#include "app/config/TLamp.h"

#include <QPainter>

#include <algorithm>

TLamp::TLamp(QWidget* parent, const QColor& color) : QWidget(parent), color_(color) {}

void TLamp::SetFill(int percent)
{
    const int fill = std::clamp(percent, 0, 100);
    if (fill == fill_)
        return;
    fill_ = fill;
    update();
}

void TLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(box, color_.darker(400));
    // The fill rises from the bottom, as the lamp's level.
    const int height = box.height() * fill_ / 100;
    // Example: a 20-pixel-high lamp gives a 19-high box with bottom 18; a fill of 50 lights 9
    // rows, 10 to 18.
    painter.fillRect(QRect(box.left(), box.bottom() - height + 1, box.width(), height), color_);
    painter.setPen(Qt::black);
    painter.drawRect(box);
}
