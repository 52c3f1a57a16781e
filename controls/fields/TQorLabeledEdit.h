// A number field with a caption label, the number rules of TNumericEdit
// (limits always on unless both 0), and moving and resizing by mouse built in.
#pragma once

#include "controls/fields/TConfirmedNumber.h"
#include "controls/TResizer.h"

#include <QLineEdit>

class TChildLabel;

class TQorLabeledEdit : public QLineEdit, public TConfirmedNumber {
    Q_OBJECT
public:
    // The zones of a drag.
    enum TDragZone { dzNone = 0, dzTop = 1, dzBottom = 2, dzLeft = 3, dzRight = 4, dzMove = 9 };

    explicit TQorLabeledEdit(QWidget* parent = nullptr);
    ~TQorLabeledEdit() override;

    TChildLabel* EditLabel() const { return label_; }

    int ResizingBorder() const { return border_; }
    // Taken only when 0 or more and below the smaller side.
    void SetResizingDistance(int border);
    unsigned ResizingMode() const { return mode_; }
    void SetResizingMode(unsigned mode) { mode_ = mode; }
    bool Locked() const { return locked_; }
    // Ends any drag and gives the normal cursor.
    void SetLockControl(bool locked);
    TDragZone Zone() const { return zone_; }
    // No edge drag makes a side shorter than this, so every zone can be grabbed again.
    int MinimumSide() const { return 2 * border_ + 1; }

    // Along the window's tab order.
    void FocusNextControl();
    void FocusPrevControl();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Hover(QPoint p);
    void Drag(QPoint p);
    void EndDrag();

    TChildLabel* label_;
    int border_ = 8;
    unsigned mode_ = raHorizontal | raMove;
    bool locked_ = false;
    bool dragging_ = false;
    QPoint anchor_;
    TDragZone zone_ = dzNone;
};
