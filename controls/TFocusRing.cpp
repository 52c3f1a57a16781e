/*
 * Keeps a painted frame round whichever control of one window has the focus. The application's
 * focus signal hands each new control to Follow, which watches it and moves the ring into its
 * parent. Place then sizes the ring to the control grown by the thickness on every side, or hides
 * the ring.
 */
#include "controls/TFocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>

TFocusRing::TFocusRing(QWidget& window, const QColor& color, int thickness)
    : QWidget(&window), window_(window), color_(color), thickness_(std::max(thickness, 1))
{
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void TFocusRing::Follow(QWidget* focused)
{
    // Focus gone to an open list, a message box or nowhere: the field at work stays marked.
    if (!focused || focused == &window_ || focused->window() != &window_)
        return;
    // Only the current control is watched: the old one's filter is removed first.
    if (target_)
        target_->removeEventFilter(this);
    target_ = focused;
    target_->installEventFilter(this);
    // Sharing the control's parent gives the ring the control's coordinates; setParent hides a
    // widget, so Place must follow to show it again.
    setParent(target_->parentWidget());
    Place();
}

void TFocusRing::Place()
{
    if (!target_ || !target_->isVisible()) {
        hide();
        return;
    }
    // For example, thickness 3 round a control at (10,20) sized 100x24 gives a ring at (7,17)
    // sized 106x30.
    setGeometry(target_->geometry().adjusted(-thickness_, -thickness_, thickness_, thickness_));
    show();
    raise();
}

bool TFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: Place(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(color_, thickness_);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on the line: the whole stroke stays inside the ring's rectangle.
    const qreal half = thickness_ / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}
