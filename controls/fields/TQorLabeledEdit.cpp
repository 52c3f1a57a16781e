/*
 * Combines a number field with moving and resizing by mouse. Keys go through TConfirmedNumber as
 * in TNumericEdit, but the focus moves along the window's tab order. Hover sets the drag zone and
 * cursor. A left press starts a drag from that zone, or else a move; each mouse move then reshapes
 * the geometry relative to the press point, and release ends the drag.
 */
#include "controls/fields/TQorLabeledEdit.h"

#include "controls/FocusChain.h"
#include "controls/TChildLabel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {
// Moves snap down to a multiple of 10 and never leave the parent's top or left.
int SnapPlace(int v)
{
    // For example, 37 goes to 30 and -4 goes to 0.
    return v < 0 ? 0 : v / 10 * 10;
}
} // namespace

TQorLabeledEdit::TQorLabeledEdit(QWidget* parent)
    : QLineEdit(QStringLiteral("0"), parent), TConfirmedNumber(this), label_(new TChildLabel(this))
{
    setMouseTracking(true);
}

TQorLabeledEdit::~TQorLabeledEdit()
{
    delete label_;
}

void TQorLabeledEdit::SetResizingDistance(int border)
{
    // At 100 by 20, borders 0 to 19 are taken, and 20 or more are ignored.
    if (border < 0 || border >= std::min(width(), height()))
        return;
    border_ = border;
}

void TQorLabeledEdit::SetLockControl(bool locked)
{
    // Ending the drag first resets the zone and cursor, so no half-done drag survives the lock.
    EndDrag();
    locked_ = locked;
}

void TQorLabeledEdit::FocusNextControl()
{
    MoveFocus(this, nullptr, true);
}

void TQorLabeledEdit::FocusPrevControl()
{
    MoveFocus(this, nullptr, false);
}

void TQorLabeledEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        Confirm();
        QPointer<TQorLabeledEdit> self(this);
        QLineEdit::keyPressEvent(event);
        if (self)
            FocusNextControl();
        return;
    }
    case Qt::Key_Escape:
        Revert();
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up: FocusPrevControl(); event->accept(); return;
    case Qt::Key_Down: FocusNextControl(); event->accept(); return;
    default: break;
    }
    // Limits both 0 are no limits, so a minus sign may stand.
    const bool negatives = MinValue() < 0 || (MinValue() == 0 && MaxValue() == 0);
    if (RefusesCharacter(*event, Rules().StepHasDecimals(), negatives)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TQorLabeledEdit::focusInEvent(QFocusEvent* event)
{
    FocusIn(event->reason());
    QLineEdit::focusInEvent(event);
}

void TQorLabeledEdit::focusOutEvent(QFocusEvent* event)
{
    FocusOut(event->reason());
    QLineEdit::focusOutEvent(event);
}

void TQorLabeledEdit::Hover(QPoint p)
{
    const int x = p.x();
    const int y = p.y();
    const int w = width();
    const int h = height();
    const int b = border_;
    // A corner has both coordinates within b of their edges; at width 100 and b 8, that means x
    // under 8 or over 92.
    const bool corner = (x < b && y < b) || (x > w - b && y > h - b) || (x < b && y > h - b) || (x > w - b && y < b);
    zone_ = dzNone;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if ((mode_ & raCorner) && corner) {
        // A corner under raCorner gets no zone, so a press there starts a move rather than a
        // resize.
        shape = Qt::ArrowCursor;
    } else if ((mode_ & raHorizontal) && (x < b || x > w - b)) {
        zone_ = x < b ? dzLeft : dzRight;
        shape = Qt::SizeHorCursor;
    } else if ((mode_ & raVertical) && (y < b || y > h - b)) {
        zone_ = y < b ? dzTop : dzBottom;
        shape = Qt::SizeVerCursor;
    } else if (mode_ & raMove) {
        shape = Qt::SizeAllCursor;
    }
    setCursor(shape);
}

void TQorLabeledEdit::Drag(QPoint p)
{
    const int x = p.x();
    const int y = p.y();
    QRect r = geometry();
    const int least = MinimumSide();
    switch (zone_) {
    case dzTop: {
        // The bottom edge stays put while the top follows the cursor. The anchor stays too, since
        // the widget moves under it: y 10 above the anchor adds 10 to the height, never going
        // below MinimumSide.
        const int height = std::max(least, anchor_.y() + r.height() - y);
        r.setTop(r.bottom() - height + 1);
        break;
    }
    case dzBottom: {
        const int height = std::max(least, y + r.height() - anchor_.y());
        // The grabbed bottom edge carries the press point along, so the anchor moves by the
        // change. Going from height 30 to 40 moves the anchor 10 down.
        anchor_.ry() += height - r.height();
        r.setHeight(height);
        break;
    }
    case dzLeft: {
        const int width = std::max(least, anchor_.x() + r.width() - x);
        r.setLeft(r.right() - width + 1);
        break;
    }
    case dzRight: {
        const int width = std::max(least, x + r.width() - anchor_.x());
        anchor_.rx() += width - r.width();
        r.setWidth(width);
        break;
    }
    case dzMove:
        // Offset from the press point, then snapped by SnapPlace; the anchor stays, because the
        // widget moves under the cursor.
        r.moveTo(SnapPlace(r.left() + x - anchor_.x()), SnapPlace(r.top() + y - anchor_.y()));
        break;
    case dzNone: return;
    }
    setGeometry(r);
}

void TQorLabeledEdit::EndDrag()
{
    dragging_ = false;
    zone_ = dzNone;
    setCursor(Qt::ArrowCursor);
}

void TQorLabeledEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Base handling comes first so the caret still follows the click. Every drag, edges included,
    // needs raMove in the mode.
    if (locked_ || event->button() != Qt::LeftButton || !(mode_ & raMove))
        return;
    anchor_ = event->position().toPoint();
    dragging_ = true;
    if (zone_ == dzNone) {
        zone_ = dzMove;
        setCursor(Qt::SizeAllCursor);
    }
}

void TQorLabeledEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (locked_) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    // While locked, the line edit gets the mouse moves; while unlocked, moves go only to hover and
    // drag, never to the base handler.
    if (dragging_)
        Drag(event->position().toPoint());
    else
        Hover(event->position().toPoint());
}

void TQorLabeledEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (dragging_)
        EndDrag();
}
