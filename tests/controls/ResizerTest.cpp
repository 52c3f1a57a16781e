/*
 * Tests TResizer, which takes over a control's mouse so the control can be moved and resized by
 * dragging, and TComponentResizer, which moves that role between controls. The recording control
 * keeps the messages the resizer sends through IMessageTarget and counts the presses that reach
 * it, so each test can tell whether the mouse went to the resizer or to the control. Tests hover
 * to pick a zone, then press, move and release. Geometry snaps to a grid, keeps a minimum size and
 * stops at a left of zero, and locking hands the mouse back to the control.
 */
#include "controls/TResizer.h"
#include "tests/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A control that records the resizer's messages and the mouse presses that reach it.
class TRecordingControl : public QWidget, public IMessageTarget {
public:
    using QWidget::QWidget;
    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override
    {
        // Every message is kept in arrival order and answered with 0; tests read the list by
        // index.
        messages.push_back({msg, wParam, lParam});
        return 0;
    }
    struct TMessage {
        unsigned msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<TMessage> messages;
    int presses = 0;

protected:
    // This counts only presses the control itself receives, so it stays still while the resizer
    // holds the mouse.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class ResizerTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        control = new TRecordingControl(&window);
        control->setGeometry(57, 40, 100, 40);
        // The resizer is made after the control's geometry is set. It starts locked, so the
        // fixture unlocks it only once the window is shown and active.
        resizer = new TResizer(control);
        ShowActive(window);
        resizer->SetLockControl(false);
    }
    void Hover(QPoint p) { QTest::mouseMove(control, p); }
    // The drag hovers first because the zone, which decides what the drag does, is picked on a
    // move, as ResizerZones checks with Zone().
    void Drag(QPoint from, QPoint to)
    {
        Hover(from);
        QTest::mousePress(control, Qt::LeftButton, {}, from);
        QTest::mouseMove(control, to);
        QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    }

    QWidget window;
    TRecordingControl* control = nullptr;
    TResizer* resizer = nullptr;
};

struct ZoneCase {
    const char* name;
    unsigned mode;
    QPoint at; // in a 100 x 40 control, border 8
    TResizeZone zone;
    Qt::CursorShape cursor;
};

class ResizerZones : public ResizerTest, public testing::WithParamInterface<ZoneCase> {};

TEST_P(ResizerZones, HoverPicksZoneAndCursor)
{
    resizer->SetResizingMode(GetParam().mode);
    Hover(GetParam().at);
    EXPECT_EQ(resizer->Zone(), GetParam().zone);
    EXPECT_EQ(control->cursor().shape(), GetParam().cursor);
}

// HorizontalMove is the default mode (see StartsLockedWithTheDesignDefaults), so fixture tests
// that set no mode move the control and resize it only sideways.
constexpr unsigned HorizontalMove = raHorizontal | raMove;
constexpr unsigned All = raHorizontal | raVertical | raCorner | raMove;
// A point within 8 pixels of an edge is in that edge's zone, or in a corner's zone where two edges
// meet and corners are allowed. Without raMove, the left edge and the middle give no zone and only
// the bottom-right corner is offered, so (3, 37) under raCorner|raVertical falls to the bottom
// edge.
const ZoneCase Zones[] = {
    {"LeftEdge", HorizontalMove, {3, 20}, rzLeft, Qt::SizeHorCursor},
    {"RightEdge", HorizontalMove, {97, 20}, rzRight, Qt::SizeHorCursor},
    {"Middle", HorizontalMove, {50, 20}, rzMove, Qt::SizeAllCursor},
    {"NoLeftEdgeWithoutMove", raHorizontal, {3, 20}, rzNone, Qt::ArrowCursor},
    {"RightEdgeWithoutMove", raHorizontal, {97, 20}, rzRight, Qt::SizeHorCursor},
    {"TopLeftCorner", All, {3, 3}, rzTopLeft, Qt::SizeFDiagCursor},
    {"BottomRightCorner", All, {97, 37}, rzBottomRight, Qt::SizeFDiagCursor},
    {"BottomLeftCorner", All, {3, 37}, rzBottomLeft, Qt::SizeBDiagCursor},
    {"TopRightCorner", All, {97, 3}, rzTopRight, Qt::SizeBDiagCursor},
    {"OnlyBottomRightCornerWithoutMove", raCorner | raVertical, {3, 37}, rzBottom, Qt::SizeVerCursor},
    {"TopEdge", All, {50, 3}, rzTop, Qt::SizeVerCursor},
    {"BottomEdge", All, {50, 37}, rzBottom, Qt::SizeVerCursor},
    {"NothingAllowed", 0, {50, 20}, rzNone, Qt::ArrowCursor},
};
INSTANTIATE_TEST_SUITE_P(Hover, ResizerZones, testing::ValuesIn(Zones),
                         [](const testing::TestParamInfo<ZoneCase>& c) { return std::string(c.param.name); });

TEST_F(ResizerTest, MoveSnapsToTheGrid)
{
    // A 6-pixel move from x 57 lands on 60, a multiple of the 10-pixel grid.
    Drag({50, 20}, {56, 20});
    EXPECT_EQ(control->pos(), QPoint(60, 40));
}

TEST_F(ResizerTest, RightEdgeGrowsByWholeStepsAndKeepsTheRest)
{
    Hover({97, 20});
    QTest::mousePress(control, Qt::LeftButton, {}, {97, 20});
    // The 14-pixel drag grows the width by one 10-pixel step to 110, and the leftover 4 carries
    // into the next move.
    QTest::mouseMove(control, {111, 20});
    EXPECT_EQ(control->width(), 110);
    QTest::mouseMove(control, {117, 20}); // the 4 pixels kept make this 6 a whole step
    EXPECT_EQ(control->width(), 120);
    QTest::mouseRelease(control, Qt::LeftButton, {}, {117, 20});
    EXPECT_EQ(control->pos(), QPoint(57, 40));
}

TEST_F(ResizerTest, BottomEdgeAndCornerGrowByWholeStepsAndKeepTheRest)
{
    resizer->SetResizingMode(All);
    const struct {
        QPoint grip, first, second;
        QSize afterFirst, afterSecond;
    } drags[] = {
        {{50, 37}, {50, 51}, {50, 57}, {100, 50}, {100, 60}}, // the bottom edge, 40 high
        {{97, 37}, {111, 51}, {117, 57}, {110, 50}, {120, 60}}, // the bottom-right corner
    };
    // Each row starts again from 100 x 40. The bottom edge grows only the height, the corner grows
    // both sides, with the same 14-then-6 pixel moves.
    for (const auto& drag : drags) {
        control->setGeometry(57, 40, 100, 40);
        Hover(drag.grip);
        QTest::mousePress(control, Qt::LeftButton, {}, drag.grip);
        QTest::mouseMove(control, drag.first);
        EXPECT_EQ(control->size(), drag.afterFirst);
        QTest::mouseMove(control, drag.second); // the 4 pixels kept make this 6 a whole step
        EXPECT_EQ(control->size(), drag.afterSecond);
        QTest::mouseRelease(control, Qt::LeftButton, {}, drag.second);
        EXPECT_EQ(control->pos(), QPoint(57, 40));
    }
}

TEST_F(ResizerTest, LeftEdgeMovesTheLeftAndStopsAtZero)
{
    // Dragging the left edge 20 pixels left puts it at 37 and widens the control to 120. A further
    // 100 pixels would put the left at -63; it stops at 0 and the width stays 120.
    Drag({3, 20}, {-17, 20});
    EXPECT_EQ(control->geometry(), QRect(37, 40, 120, 40));
    Drag({3, 20}, {-97, 20}); // would put the left edge at -63
    EXPECT_EQ(control->geometry(), QRect(0, 40, 120, 40));
}

TEST_F(ResizerTest, EveryZoneKeepsTheMinimumSize)
{
    resizer->SetResizingMode(All);
    // With a grid of 1 nothing snaps, so the limits show directly. The minimum is 6 by 6 and the
    // opposite edge stays put: a left of 57 + 94 keeps the right at 157. Dragging the bottom-right
    // corner far up and left leaves the top-left fixed.
    resizer->SetGridSpacing(1);
    Drag({3, 20}, {200, 20}); // left edge far past the right one
    EXPECT_EQ(control->geometry(), QRect(57 + 94, 40, 6, 40)) << "the right edge stays";
    control->setGeometry(57, 40, 100, 40);
    Drag({50, 3}, {50, 100});
    EXPECT_EQ(control->geometry(), QRect(57, 40 + 34, 100, 6)) << "the bottom edge stays";
    control->setGeometry(57, 40, 100, 40);
    Drag({97, 37}, {-300, -300});
    EXPECT_EQ(control->size(), QSize(6, 6));
    EXPECT_EQ(control->pos(), QPoint(57, 40));
}

TEST_F(ResizerTest, ResizeEventSeesTheRequestAndMoveEventMayChangeTheTarget)
{
    std::vector<QPoint> resizes;
    // OnResize receives the requested change, 14 pixels to the right. OnMove gets the target left
    // and top by reference before they are applied, so what it writes is where the control goes:
    // 300 and 41, whatever the drag was.
    resizer->OnResize = [&](TResizer*, int dx, int dy) { resizes.emplace_back(dx, dy); };
    Drag({97, 20}, {111, 20});
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0], QPoint(14, 0));
    resizer->OnMove = [](TResizer*, int& left, int& top) {
        left = 300;
        top += 1;
    };
    Drag({50, 20}, {70, 20});
    EXPECT_EQ(control->pos(), QPoint(300, 41));
}

TEST_F(ResizerTest, TellsTheControlWhenAResizeStartsAndEnds)
{
    // A drag sends WM_STARTRESIZING with the zone in wParam and the press point in lParam, y in
    // the high 16 bits and x in the low, here 20 and 97. Then it sends WM_ENDRESIZING. The press
    // never reaches the control.
    Drag({97, 20}, {111, 20});
    ASSERT_EQ(control->messages.size(), 2u);
    EXPECT_EQ(control->messages[0].msg, WM_STARTRESIZING);
    EXPECT_EQ(control->messages[0].wParam, static_cast<WPARAM>(rzRight));
    EXPECT_EQ(control->messages[0].lParam, (20 << 16) | 97);
    EXPECT_EQ(control->messages[1].msg, WM_ENDRESIZING);
    EXPECT_EQ(control->presses, 0) << "the press belongs to the resizer";
}

TEST_F(ResizerTest, LockedTheControlGetsItsOwnMouse)
{
    // Once locked, the drag changes nothing and sends no messages, and the control sees its own
    // press.
    resizer->SetLockControl(true);
    Drag({50, 20}, {80, 20});
    EXPECT_EQ(control->pos(), QPoint(57, 40));
    EXPECT_EQ(control->presses, 1);
    EXPECT_TRUE(control->messages.empty());
}

TEST_F(ResizerTest, DoubleClickLocksAndLaterClicksReachTheControl)
{
    // With FixDblClick on, a double-click locks the resizer, and the next click then reaches the
    // control.
    QTest::mouseDClick(control, Qt::LeftButton, {}, {50, 20});
    EXPECT_TRUE(resizer->Locked());
    const int before = control->presses;
    QTest::mouseClick(control, Qt::LeftButton, {}, {50, 20});
    EXPECT_EQ(control->presses, before + 1);
}

TEST_F(ResizerTest, DoubleClickWithoutFixDblClickStaysUnlocked)
{
    resizer->SetFixDblClick(false);
    QTest::mouseDClick(control, Qt::LeftButton, {}, {50, 20});
    EXPECT_FALSE(resizer->Locked());
}

TEST_F(ResizerTest, DestroyingTheResizerRestoresTheControlsMouse)
{
    // Deleting the resizer gives the control its presses back and leaves its mouse tracking off.
    delete resizer;
    QTest::mouseClick(control, Qt::LeftButton, {}, {50, 20});
    EXPECT_EQ(control->presses, 1);
    EXPECT_FALSE(control->hasMouseTracking());
}

TEST_F(ResizerTest, RefusesABadBorderAndGrid)
{
    // The distance is refused, and the border of 8 kept, when it is negative or not below the
    // smaller side of 40; 39 is accepted. A grid spacing of 0 becomes 1.
    resizer->SetResizingDistance(40); // not below the smaller side
    EXPECT_EQ(resizer->ResizingBorder(), 8);
    resizer->SetResizingDistance(-1);
    EXPECT_EQ(resizer->ResizingBorder(), 8);
    resizer->SetResizingDistance(39);
    EXPECT_EQ(resizer->ResizingBorder(), 39);
    resizer->SetGridSpacing(0);
    EXPECT_EQ(resizer->GridDimension(), 1);
}

TEST(Resizer, StartsLockedWithTheDesignDefaults)
{
    QWidget control;
    // A new resizer starts locked, with a border of 8, horizontal-and-move mode, a 10-pixel grid
    // and double-click locking on.
    TResizer resizer(&control);
    EXPECT_TRUE(resizer.Locked());
    EXPECT_EQ(resizer.ResizingBorder(), 8);
    EXPECT_EQ(resizer.ResizingMode(), HorizontalMove);
    EXPECT_EQ(resizer.GridDimension(), 10);
    EXPECT_TRUE(resizer.FixDblClick());
    EXPECT_EQ(resizer.objectName(), QStringLiteral("Resizer"));
}

} // namespace

namespace {

TEST(ComponentResizer, MovesFromControlToControlInTheSameLockState)
{
    QWidget window;
    window.resize(800, 600);
    auto* first = new TRecordingControl(&window);
    first->setGeometry(100, 100, 100, 40);
    auto* second = new TRecordingControl(&window);
    second->setGeometry(100, 300, 100, 40);
    ASSERT_NO_FATAL_FAILURE(ShowActive(window));

    // The resizer starts with no component and locked. Moving it to a second control keeps it
    // unlocked, gives the first control its presses back with tracking off, and takes the second
    // control's presses. When the component is deleted it goes back to no component and locked,
    // and a null owner leaves it locked.
    TComponentResizer resizer(&window);
    EXPECT_EQ(resizer.Component(), nullptr);
    EXPECT_TRUE(resizer.Locked());
    resizer.SetOwner(first);
    resizer.SetLockControl(false);
    QTest::mouseMove(first, {50, 20});
    QTest::mousePress(first, Qt::LeftButton, {}, {50, 20});
    // The 22-pixel drag from x 100 lands on 120, on the 10-pixel grid.
    QTest::mouseMove(first, {72, 20});
    QTest::mouseRelease(first, Qt::LeftButton, {}, {72, 20});
    EXPECT_EQ(first->pos(), QPoint(120, 100));

    resizer.SetOwner(second);
    EXPECT_FALSE(resizer.Locked());
    EXPECT_EQ(resizer.Component(), second);
    QTest::mouseClick(first, Qt::LeftButton, {}, {50, 20});
    EXPECT_EQ(first->presses, 1) << "the first control has its mouse back";
    EXPECT_FALSE(first->hasMouseTracking());
    QTest::mouseClick(second, Qt::LeftButton, {}, {50, 20});
    EXPECT_EQ(second->presses, 0);

    delete second;
    EXPECT_EQ(resizer.Component(), nullptr);
    EXPECT_TRUE(resizer.Locked());
    resizer.SetOwner(nullptr);
    EXPECT_TRUE(resizer.Locked());
}

} // namespace
