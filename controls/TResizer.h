// Lets the user move a control and drag its edges and corners with the mouse,
// snapping to a grid. Starts locked: then the control behaves as usual.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "platform/MessageTarget.h"

#include <functional>

// Told to the control when a drag starts in a zone and when the button goes up.
constexpr unsigned WM_ENDRESIZING = 0x8176;
constexpr unsigned WM_STARTRESIZING = 0x8177;

enum TResizingKind : unsigned { raVertical = 1, raHorizontal = 2, raCorner = 4, raMove = 8 };

enum TResizeZone {
    rzNone,
    rzTop,
    rzBottom,
    rzLeft,
    rzRight,
    rzTopLeft,
    rzBottomLeft,
    rzBottomRight,
    rzTopRight,
    rzMove
};

class TResizer : public QObject {
    Q_OBJECT
public:
    // A child of `control`, so it goes with it; its hook goes with it too.
    explicit TResizer(QWidget* control);
    ~TResizer() override;

    QWidget* Control() const { return control_; }
    int ResizingBorder() const { return border_; }
    // Taken only when 0 or more and, with a control, below its smaller side.
    void SetResizingDistance(int border);
    unsigned ResizingMode() const { return mode_; }
    void SetResizingMode(unsigned mode) { mode_ = mode; }
    int GridDimension() const { return grid_; }
    // Below 1 becomes 1.
    void SetGridSpacing(int grid);
    bool FixDblClick() const { return fixDblClick_; }
    void SetFixDblClick(bool fix) { fixDblClick_ = fix; }
    bool Locked() const { return locked_; }
    // Ends any drag and gives the control its normal cursor.
    void SetLockControl(bool locked);
    TResizeZone Zone() const { return zone_; }
    bool Dragging() const { return dragging_; }

    // Before a move, with the target the handler may change.
    std::function<void(TResizer* sender, int& left, int& top)> OnMove;
    // Before a resize, with the changes as requested, before snapping.
    std::function<void(TResizer* sender, int dx, int dy)> OnResize;

protected:
    // For a resizer that lives apart from its control (`parent` owns it).
    TResizer(QObject* parent, QWidget* control);
    // Hooks into `control`'s mouse handling; Detach puts the control's own back.
    void Attach(QWidget* control);
    void Detach();

    virtual void DoMove(int left, int top);
    virtual void DoResize(int dx, bool moveLeft, int dy, bool moveTop);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hover(QPoint p);
    void Drag(QPoint p);
    void Press(QPoint p);
    void Release();
    void Send(unsigned msg, WPARAM wParam, LPARAM lParam);
    void Reset();
    void ControlDestroyed();

    QPointer<QWidget> control_;
    bool controlTracked_ = false;
    int border_ = 8;
    unsigned mode_ = raHorizontal | raMove;
    int grid_ = 10;
    bool fixDblClick_ = true;
    bool locked_ = true;
    bool dragging_ = false;
    TResizeZone zone_ = rzNone;
    QPoint anchor_;
    QMetaObject::Connection destroyedNotice_;
};

// A resizer that can be attached to any control, or moved to another one.
class TComponentResizer : public TResizer {
    Q_OBJECT
public:
    explicit TComponentResizer(QObject* parent = nullptr) : TResizer(parent, nullptr) {}

    QWidget* Component() const { return Control(); }
    // Leaves the old control as it was and takes the new one in the same lock
    // state; with none it stays locked.
    void SetOwner(QWidget* control);
};
