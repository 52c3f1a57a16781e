/*
 * Paints a bordered bar whose filled width is value_ percent of the inner area. The gradient is
 * split into steps_ bands of a colour each, and only the bands left of the fill edge are drawn.
 */
#include "app/progress/TProgressFill.h"

#include <QPainter>

#include <algorithm>

TProgressFill::TProgressFill(QWidget* parent) : QWidget(parent)
{
}

void TProgressFill::SetValue(int percent)
{
    percent = std::clamp(percent, 0, 100);
    // An unchanged value schedules no repaint.
    if (percent == value_)
        return;
    value_ = percent;
    update();
}

void TProgressFill::SetColors(QColor begin, QColor end, int steps)
{
    begin_ = begin;
    end_ = end;
    // At least one band, so the divisions by steps_ never divide by zero.
    steps_ = std::max(1, steps);
    update();
}

void TProgressFill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Shrunk by one because a one-pixel rectangle outline covers its right and bottom edges.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().base());
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // For example, an inner width of 200 at 50 % gives 100 filled pixels.
    const int filled = inner.width() * value_ / 100;
    // The gradient spans the whole bar; the value uncovers it.
    for (int step = 0; step < steps_; ++step) {
        const int left = inner.left() + inner.width() * step / steps_;
        // The last band reached is cut at the fill edge; bands wholly beyond it end the loop.
        const int right = std::min(inner.left() + inner.width() * (step + 1) / steps_, inner.left() + filled);
        if (right <= left)
            break;
        // Dividing by steps_ - 1 makes the last band exactly the end colour: with 50 steps, step
        // 49 gives b. With one step, the single band is the begin colour.
        const int denominator = std::max(1, steps_ - 1);
        const auto mix = [&](int a, int b) { return a + (b - a) * step / denominator; };
        painter.fillRect(QRect(left, inner.top(), right - left, inner.height()),
                         QColor(mix(begin_.red(), end_.red()), mix(begin_.green(), end_.green()),
                                mix(begin_.blue(), end_.blue())));
    }
    painter.setPen(palette().dark().color());
    painter.drawRect(frame);
}
