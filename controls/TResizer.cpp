/*
 * Lets the user move and resize a control with the mouse by filtering the control's own mouse
 * events, but only while the resizer is unlocked. While no button is held, Hover finds the zone
 * under the pointer and sets the cursor. Press grabs the mouse, anchors the point and tells the
 * control a drag has started. Each later move runs Drag, which turns the distance from the anchor
 * into grid-snapped changes through DoResize or DoMove. Release ends the drag. Locking and
 * unlocking save and restore the control's mouse tracking, and TComponentResizer uses Detach and
 * Attach to move the resizer to another control.
 */
#include "controls/TResizer.h"

#include <QMouseEvent>

#include <algorithm>

namespace {
constexpr int MinimumSide = 6;

// The size after growing by `delta`, never below the minimum; `delta` becomes
// the change really made, so a moving edge stops where the minimum holds.
int Grown(int size, int& delta)
{
    // For example, size 20 and delta -30 give max(-10, 6) = 6, so delta becomes -14.
    const int grown = std::max(size + delta, MinimumSide);
    delta = grown - size;
    return grown;
}
} // namespace

// The control is also the parent, so the resizer is deleted along with it.
TResizer::TResizer(QWidget* control) : TResizer(control, control) {}

TResizer::TResizer(QObject* parent, QWidget* control) : QObject(parent)
{
    setObjectName(QStringLiteral("Resizer"));
    Attach(control);
}

TResizer::~TResizer()
{
    Detach();
}

void TResizer::Attach(QWidget* control)
{
    control_ = control;
    if (!control)
        return;
    control->installEventFilter(this);
    // This starting anchor is replaced by the press point on every press.
    anchor_ = control->pos();
    // The connection is kept so Detach can drop it without touching other connections.
    destroyedNotice_ = connect(control, &QObject::destroyed, this, &TResizer::ControlDestroyed);
}

void TResizer::Detach()
{
    if (!control_)
        return;
    // Locking first ends any drag and gives the control back its own mouse tracking before the
    // filter is removed.
    if (!locked_)
        SetLockControl(true);
    control_->removeEventFilter(this);
    disconnect(destroyedNotice_);
    control_ = nullptr;
}

void TResizer::ControlDestroyed()
{
    control_ = nullptr;
    // The control is already gone, so the state is reset without SetLockControl, which would touch
    // it.
    locked_ = true;
    Reset();
}

void TComponentResizer::SetOwner(QWidget* control)
{
    // Detach locks the old control, so its lock state has to be read first.
    const bool wasLocked = Locked();
    Detach();
    Attach(control);
    if (control)
        SetLockControl(wasLocked);
}

void TResizer::SetResizingDistance(int border)
{
    // With a 40 by 30 control, a border of 29 is taken and a border of 30 is refused.
    if (border < 0 || (control_ && border >= std::min(control_->width(), control_->height())))
        return;
    border_ = border;
}

void TResizer::SetGridSpacing(int grid)
{
    grid_ = std::max(grid, 1);
}

void TResizer::SetLockControl(bool locked)
{
    if (dragging_ && control_)
        control_->releaseMouse();
    Reset();
    // Mouse tracking is saved only on an actual change, so repeated unlocking cannot overwrite the
    // saved setting with true.
    if (control_ && locked != locked_) {
        // Hovering needs every move, not only those with a button down.
        if (!locked) {
            controlTracked_ = control_->hasMouseTracking();
            control_->setMouseTracking(true);
        } else {
            control_->setMouseTracking(controlTracked_);
        }
    }
    locked_ = locked;
    if (control_)
        control_->unsetCursor();
}

void TResizer::Reset()
{
    dragging_ = false;
    zone_ = rzNone;
}

void TResizer::Send(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    // Messages reach only controls that implement IMessageTarget; any other control gets nothing.
    if (auto* target = dynamic_cast<IMessageTarget*>(control_.data()))
        target->Perform(msg, wParam, lParam);
}

void TResizer::Hover(QPoint p)
{
    const int x = p.x();
    const int y = p.y();
    const int w = control_->width();
    const int h = control_->height();
    const int b = border_;
    const bool move = mode_ & raMove;
    TResizeZone zone = rzNone;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The first matching zone wins, so the checks run in order of priority: corners, then side
    // edges, then top and bottom edges, then move.
    auto pick = [&](TResizeZone z, Qt::CursorShape c) {
        if (zone != rzNone)
            return;
        zone = z;
        cursor = c;
    };
    if (mode_ & raCorner) {
        // Zones on the left or top move the control's origin, so they need raMove. Without it only
        // the right, bottom and bottom-right zones remain.
        if (x < b && y < b && move)
            pick(rzTopLeft, Qt::SizeFDiagCursor);
        // For example, with w 100, h 40 and b 8, the point (95, 35) is past both limits (92 and
        // 32), so it falls in bottom-right.
        if (x > w - b && y > h - b)
            pick(rzBottomRight, Qt::SizeFDiagCursor);
        if (x < b && y > h - b && move)
            pick(rzBottomLeft, Qt::SizeBDiagCursor);
        if (x > w - b && y < b && move)
            pick(rzTopRight, Qt::SizeBDiagCursor);
    }
    if (mode_ & raHorizontal) {
        if (x < b && move)
            pick(rzLeft, Qt::SizeHorCursor);
        if (x > w - b)
            pick(rzRight, Qt::SizeHorCursor);
    }
    if (mode_ & raVertical) {
        if (y < b && move)
            pick(rzTop, Qt::SizeVerCursor);
        if (y > h - b)
            pick(rzBottom, Qt::SizeVerCursor);
    }
    if (move)
        pick(rzMove, Qt::SizeAllCursor);
    zone_ = zone;
    if (zone == rzNone)
        control_->unsetCursor();
    else
        control_->setCursor(cursor);
}

void TResizer::Press(QPoint p)
{
    // The mouse is grabbed even when mode_ is 0, so Release can always release it.
    control_->grabMouse();
    if (mode_ == 0)
        return;
    // The zone is worked out again at the press point, because the last hover may have been
    // somewhere else.
    Hover(p);
    anchor_ = p;
    dragging_ = true;
    if (zone_ != rzNone) {
        // y goes into the high 16 bits and x into the low 16: (5, 3) packs to 0x00030005. Negative
        // coordinates keep only their low 16 bits.
        const auto packed = static_cast<LPARAM>((static_cast<unsigned>(p.y() & 0xFFFF) << 16) |
                                                static_cast<unsigned>(p.x() & 0xFFFF));
        Send(WM_STARTRESIZING, static_cast<WPARAM>(zone_), packed);
    }
}

void TResizer::Drag(QPoint p)
{
    const int x = p.x();
    const int y = p.y();
    const int g = grid_;
    int& ax = anchor_.rx();
    int& ay = anchor_.ry();
    // Integer division truncates toward zero, so the anchor moves in whole grid steps in either
    // direction. For example, g 10, a 50 and to 73 move a to 70.
    auto advance = [g](int& a, int to) { a += ((to - a) / g) * g; };
    switch (zone_) {
    // For top and left edges the control moves with the pointer, so its local coordinates stay
    // near the anchor and the anchor is not advanced.
    case rzTop: DoResize(0, false, ay - y, true); break;
    case rzBottom:
        // The bottom and right edges leave the origin in place, so the anchor follows by the
        // amount actually snapped, not by the raw pointer distance.
        DoResize(0, false, y - ay, false);
        advance(ay, y);
        break;
    case rzLeft: DoResize(ax - x, true, 0, false); break;
    case rzRight:
        DoResize(x - ax, false, 0, false);
        advance(ax, x);
        break;
    case rzTopLeft: DoResize(ax - x, true, ay - y, true); break;
    case rzBottomLeft:
        DoResize(ax - x, true, y - ay, false);
        advance(ay, y);
        break;
    case rzBottomRight:
        DoResize(x - ax, false, y - ay, false);
        advance(ax, x);
        advance(ay, y);
        break;
    case rzTopRight:
        DoResize(x - ax, false, ay - y, true);
        advance(ax, x);
        break;
    case rzMove:
        // The new position is the control's position plus the pointer offset, rounded down to the
        // grid and kept at 0 or more. For example, x 47 and a move of 8 give 55, which becomes 50.
        DoMove(std::max(0, ((control_->x() + x - ax) / g) * g), std::max(0, ((control_->y() + y - ay) / g) * g));
        break;
    case rzNone: break;
    }
}

void TResizer::Release()
{
    control_->releaseMouse();
    Send(WM_ENDRESIZING, 0, 0);
    Reset();
    control_->unsetCursor();
}

void TResizer::DoResize(int dx, bool moveLeft, int dy, bool moveTop)
{
    // The handler sees the requested changes before they are snapped and limited.
    if (OnResize)
        OnResize(this, dx, dy);
    dx = (dx / grid_) * grid_;
    dy = (dy / grid_) * grid_;
    QRect r = control_->geometry();
    int left = r.left();
    int top = r.top();
    int width = Grown(r.width(), dx);
    int height = Grown(r.height(), dy);
    // Moving the left or top edge shifts the origin by the change. If that would go past 0, the
    // origin is pinned at 0 and the old size is kept.
    if (moveLeft) {
        left -= dx;
        if (left < 0) {
            left = 0;
            width = r.width();
        }
    }
    if (moveTop) {
        top -= dy;
        if (top < 0) {
            top = 0;
            height = r.height();
        }
    }
    // resize and move run only when something changed, so a drag that stays within one grid step
    // does nothing.
    if (width != r.width() || height != r.height())
        control_->resize(width, height);
    if (top != r.top() || left != r.left())
        control_->move(left, top);
}

void TResizer::DoMove(int left, int top)
{
    // The handler receives left and top by reference and may change where the control goes.
    if (OnMove)
        OnMove(this, left, top);
    control_->move(left, top);
}

bool TResizer::eventFilter(QObject* watched, QEvent* event)
{
    // Events pass through untouched while the resizer is locked or when they come from another
    // object.
    if (watched != control_ || locked_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (dragging_)
            Drag(p);
        else
            Hover(p);
        // While unlocked, mouse events are consumed, so the control's own mouse handling does not
        // see them.
        return true;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Press(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Release();
        return true;
    case QEvent::MouseButtonDblClick:
        if (!fixDblClick_)
            return QObject::eventFilter(watched, event);
        // A double click locks the resizer, which returns the control to normal behaviour.
        SetLockControl(true);
        return true;
    default: return QObject::eventFilter(watched, event);
    }
}
