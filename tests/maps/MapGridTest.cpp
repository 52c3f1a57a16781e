// The map grid: the working-point marker across the breakpoints, its
// recomputation and repaint regions, block edits typed with the keyboard and
// proved by the EEPROM bytes, dimension changes, layout and focus.
#include "controls/map/TFormModMappa.h"
#include "controls/fields/TNumericEdit.h"
#include "controls/TResizer.h"
#include "params/TQorPacketData.h"
#include "tests/maps/MapFixture.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QRadioButton>
#include <QRegion>

#include <memory>

namespace {

// ---- The marker, from breakpoints held in memory


// Four column breakpoints in cells 100 pixels wide, the first data cell from
// 50 to 150; two row breakpoints so the marker sits inside the data rows.
class MarkerGrid : public testing::Test {
protected:
    // Builds a 4 x 2 map whose data column k spans pixels 50 + 100k to 150 + 100k. Each column
    // breakpoint is drawn at its cell's centre, so 1000 sits at 100 and 4000 at 400.
    MarkerGrid()
    {
        window.resize(600, 200);
        map = MakeOwned<TQorMatrix>(&owner);
        map->SetColumnDimension(4);
        map->SetRowDimension(2);
        columns = Breakpoints({1000, 2000, 3000, 4000});
        rows = Breakpoints({10, 20});
        grid = new TPaintRecordingGrid(&window);
        // No auto size and no grid lines leave every width exactly as set with no gaps, so marker
        // pixels are plain sums of the widths.
        grid->SetAutoSize(false);
        grid->SetGridLineWidth(0);
        grid->SetMatrix(map);
        grid->ColReferences().SetData(columns);
        grid->RowReferences().SetData(rows);
        grid->SetColWidth(0, 50);
        for (int col = 1; col <= 4; ++col)
            grid->SetColWidth(col, 100);
        grid->setGeometry(0, 0, 450, 72);
    }

    // Builds a vector of the given breakpoints. It uses two-byte data with limits off, so values
    // such as 4000 are stored unclipped.
    TQorVector* Breakpoints(const std::vector<double>& values)
    {
        auto* v = MakeOwned<TQorVector>(&owner);
        v->SetDataLength(2);
        v->SetDisableLimits(true);
        v->SetArrayDimension(static_cast<int>(values.size()));
        EXPECT_TRUE(v->SetData(values.data()));
        return v;
    }

    // Members are destroyed in reverse order, so the window and its child grid go before the owner
    // deletes the map and vectors the grid points at.
    TComponent owner{nullptr};
    QWidget window;
    TQorMatrix* map;
    TQorVector* columns;
    TQorVector* rows;
    TPaintRecordingGrid* grid;
};

// Holds a live value x, the marker's expected x pixel, and the expected active data column.
struct MarkerCase {
    const char* name;
    double x;
    int px;
    int activeCol;
};

class MarkerPosition : public MarkerGrid, public testing::WithParamInterface<MarkerCase> {};

// Between two breakpoints the marker moves linearly from one cell centre to the cell edge at their
// midpoint. Below the first breakpoint, 0 maps to the first cell's left edge. Above the last, the
// range up to 1.2 times it maps to the right edge.
TEST_P(MarkerPosition, InterpolatedAcrossTheBreakpoints)
{
    const MarkerCase& c = GetParam();
    grid->SetCursorPosition(1, c.x);
    EXPECT_EQ(grid->MarkerPoint().x(), c.px);
    EXPECT_EQ(grid->ActiveCol(), c.activeCol);
}

// Traced cases: 2200 gives 200 + 50 * 200 / 500 = 220. 800 gives 50 + 50 * 800 / 1000 = 90. 4500
// gives 400 + 50 * 500 / 800 = 431, because the last range runs to 4800. 5000 is clamped to 450.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerPosition,
                         testing::Values(MarkerCase{"PastTheBreakpoint", 2200, 220, 1},
                                         MarkerCase{"InTheLastCell", 4500, 431, 3},
                                         MarkerCase{"BeyondTheLastCell", 5000, 450, 3},
                                         MarkerCase{"BeforeTheBreakpoint", 1200, 120, 0},
                                         MarkerCase{"InTheFirstCell", 800, 90, 0},
                                         MarkerCase{"OnTheBreakpoint", 3000, 300, 2}),
                         CaseTitle());

TEST_F(MarkerGrid, UnchangedPositionIsRecomputedOnlyOnTheEleventhRepetition)
{
    TQorPacketData speed(nullptr);
    speed.SetDataLength(2);
    speed.SetDisableLimits(true);
    grid->WorkingPoint().SetHorizontalPosition(&speed);
    grid->WorkingPoint().SetEnabled(true);
    grid->WorkingPoint().SetVisible(true);

    // The first value is computed at once. Widening grid column 2 afterwards makes a stale marker
    // detectable.
    speed.InitData(2200);
    ASSERT_EQ(grid->MarkerPoint().x(), 220);
    // A recomputation would now put the marker at 350 - 100 * 300 / 500.
    grid->SetColWidth(2, 200);
    // Ten repeats of the unchanged value keep the old pixel, so no recomputation happened.
    for (int repetition = 1; repetition <= 10; ++repetition) {
        speed.InitData(2200);
        EXPECT_EQ(grid->MarkerPoint().x(), 220) << repetition;
    }
    // The eleventh repeat recomputes. Data column 1 now spans 150 to 350, so 2200 gives 250 + 100
    // * 200 / 500 = 290.
    speed.InitData(2200);
    EXPECT_EQ(grid->MarkerPoint().x(), 290);
    // The repetition count starts again after the recomputation, so the width restored here is not
    // seen by the next repeat.
    grid->SetColWidth(2, 100);
    speed.InitData(2200);
    EXPECT_EQ(grid->MarkerPoint().x(), 290);
    // A new position is computed at once.
    speed.InitData(2300);
    // A changed value is recomputed at once with widths of 100: 200 + 50 * 300 / 500 = 230.
    EXPECT_EQ(grid->MarkerPoint().x(), 230);
}

TEST_F(MarkerGrid, DisabledWorkingPointIgnoresLiveData)
{
    TQorPacketData speed(nullptr);
    speed.SetDataLength(2);
    speed.SetDisableLimits(true);
    grid->WorkingPoint().SetHorizontalPosition(&speed);
    grid->WorkingPoint().SetVisible(true);
    // With the working point disabled, only explicit cursor positions count. The marker stays at
    // 800's pixel 90 while live data says 2200.
    grid->SetCursorPosition(1, 800);
    speed.InitData(2200);
    EXPECT_EQ(grid->MarkerPoint().x(), 90);
}

TEST_F(MarkerGrid, OnlyTheActiveBreakpointsHeaderCellsAreRepainted)
{
    grid->WorkingPoint().SetShowActiveRef(true);
    grid->SetCursorPosition(2, 10);
    // 2400 puts the marker at 240, in data column 1, which is grid column 2.
    grid->SetCursorPosition(1, 2400);
    ShowActive(window);
    QCoreApplication::processEvents();
    const auto header = [this](int col) { return grid->CellRect(col, 0); };

    grid->painted = QRegion();
    // 2600 moves it to 260, in data column 2. Only the old header (grid column 2) and the new one
    // (grid column 3) may be repainted.
    grid->SetCursorPosition(1, 2600);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->ActiveCol(), 2);
    EXPECT_TRUE(grid->painted.contains(header(2)));
    EXPECT_TRUE(grid->painted.contains(header(3)));
    for (int col : {0, 1, 4})
        EXPECT_FALSE(grid->painted.intersects(header(col))) << col;

    // Within one cell the header stays as it is; only the marker moves.
    grid->painted = QRegion();
    // 2700 stays in the same cell, so no header needs repainting.
    grid->SetCursorPosition(1, 2700);
    QCoreApplication::processEvents();
    for (int col = 0; col <= 4; ++col)
        EXPECT_FALSE(grid->painted.intersects(header(col))) << col;
    // Only the marker's box must be covered by the painted region.
    EXPECT_TRUE(grid->painted.contains(grid->MarkerBox().adjusted(0, 0, -1, -1)));
}

struct AxisCase {
    const char* name;
    std::vector<double> breakpoints;
};

class DegenerateAxis : public MarkerGrid, public testing::WithParamInterface<AxisCase> {};

// Never outside the vector, never a division by zero: the marker stays in its cell.
TEST_P(DegenerateAxis, MarkerStaysInTheActiveCell)
{
    const auto& values = GetParam().breakpoints;
    // The column breakpoints and the map's column count are changed together so the grid keeps one
    // data column per breakpoint.
    columns->SetArrayDimension(static_cast<int>(values.size()));
    ASSERT_TRUE(columns->SetData(values.data()));
    map->SetColumnDimension(static_cast<int>(values.size()));
    // These values lie below, on and between the breakpoints, and far above them.
    for (double x : {-100.0, 0.0, 999.0, 1000.0, 1500.0, 2000.0, 2500.0, 3000.0, 99999.0}) {
        grid->SetCursorPosition(1, x);
        // The active column is a data index, so the fixed header column is added to get the grid
        // column. Row 1 is the first data row.
        const QRect cell = grid->CellRect(grid->ActiveCol() + grid->FixedCols(), 1);
        ASSERT_TRUE(cell.isValid()) << x;
        EXPECT_GE(grid->MarkerPoint().x(), cell.left()) << x;
        EXPECT_LE(grid->MarkerPoint().x(), cell.left() + cell.width()) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DegenerateAxis,
                         testing::Values(AxisCase{"SingleBreakpoint", {1000}},
                                         AxisCase{"EqualNeighbours", {1000, 2000, 2000, 3000}},
                                         AxisCase{"LastBreakpointZero", {0, 0, 0}},
                                         AxisCase{"Descending", {3000, 2000, 1000}}),
                         CaseTitle());

TEST_F(MarkerGrid, SingleBreakpointCoversUpToOnePointTwoTimesIt)
{
    // With one breakpoint, 0 to 1000 covers the cell's left half and 1000 to 1200 its right half.
    columns->SetArrayDimension(1);
    const double only = 1000;
    ASSERT_TRUE(columns->SetData(&only));
    map->SetColumnDimension(1);
    grid->SetColWidth(1, 100);
    // 500 is halfway to the breakpoint: 50 + 50 * 500 / 1000 = 75.
    grid->SetCursorPosition(1, 500);
    EXPECT_EQ(grid->MarkerPoint().x(), 50 + 25);
    grid->SetCursorPosition(1, 1100);
    EXPECT_EQ(grid->MarkerPoint().x(), 150 - 50 * 100 / 200);
    // 1300 is past 1.2 times the breakpoint, so it is clamped to the cell's right edge.
    grid->SetCursorPosition(1, 1300);
    EXPECT_EQ(grid->MarkerPoint().x(), 150);
}

// ---- Block edits against the simulated ECU

class MapGrid : public TMapGridTest {};

// Right, then Shift+Right twice and Shift+Down: map rows 0-1, columns 1-3.
void SelectTwoByThreeWithTheKeyboard()
{
    // The grid cursor starts at map cell (0, 0), so the first plain Right moves it and the Shift
    // presses extend the block from there.
    Press(Qt::Key_Right);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Down, Qt::ShiftModifier);
}

TEST_F(MapGrid, PercentageOnATwoByThreeBlockScalesEachCellInTheEeprom)
{
    Bind();
    const std::vector<int> before = MapBytes();
    SelectTwoByThreeWithTheKeyboard();
    EXPECT_EQ(grid->Selection(), QRect(Cell(0, 1), Cell(1, 3)));
    // The callback runs inside the value dialog, which is opened by the Return pressed on the grid
    // afterwards. Alt+P picks percentage mode after 10 has been typed.
    AnswerModal([](QDialog*) {
        Type("10");
        Press(Qt::Key_P, Qt::AltModifier);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);

    // 105 110 115 / 115 120 125 by 1.1; the map's bytes take the whole part.
    const int expected[2][3] = {{115, 121, 126}, {126, 132, 137}};
    for (int row = 0; row < MapRows; ++row)
        for (int col = 0; col < MapColumns; ++col) {
            // Cells outside the block must keep the bytes read before the edit.
            const bool inBlock = row <= 1 && col >= 1 && col <= 3;
            const int old = before[static_cast<std::size_t>(row * MapColumns + col)];
            EXPECT_EQ(MapByte(row, col), inBlock ? expected[row][col - 1] : old) << row << "," << col;
        }
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(MapGrid, PercentageOfAWholeResultWritesItExactly)
{
    Bind();
    AnswerModal([](QDialog*) {
        Type("-35");
        Press(Qt::Key_P, Qt::AltModifier);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    // 100 at -35 % is exactly 65. The check guards against losing the exact whole result by
    // landing one below it.
    EXPECT_EQ(MapByte(0, 0), 65);
}

// Every byte scaled by every whole percentage from -50 to 50 whose exact
// result is a whole number a byte holds: the map's cell takes that number.
TEST(MapPercentage, KeepsEveryExactWholeResult)
{
    TComponent owner(nullptr);
    auto* map = MakeOwned<TQorMatrix>(&owner, 3);
    for (int percent = -50; percent <= 50; ++percent)
        for (int old = 0; old <= 255; ++old) {
            const int exact = old * (100 + percent);
            // Only results that are whole and fit a byte are checked. Scaled fractions are
            // truncated, as the block test shows.
            if (exact % 100 != 0 || exact / 100 > 255)
                continue;
            // The scaled double goes through the map's own conversion to an ECU value, as a real
            // edit would.
            const double scaled = TQorGrid::ModifiedValue(old, percent, mmPercentage);
            EXPECT_EQ(map->ConvertValueToEcu(scaled, nullptr), exact / 100) << old << " at " << percent << " %";
        }
}

struct ModeKeyCase {
    const char* name;
    Qt::Key key;
    const char* typed;
    int expected[MapColumns];
};

class ModeKeyFirst : public TMapGridTest, public testing::WithParamInterface<ModeKeyCase> {};

// Alt and the mode's letter, then the value: the digits go into the value field.
TEST_P(ModeKeyFirst, ValueTypedAfterTheModeIsApplied)
{
    const ModeKeyCase& c = GetParam();
    Bind();
    // SelectCells takes left column, top row, right column and bottom row in grid coordinates.
    // Grid columns 1 to 5 on row 1 are the whole of map row 0.
    grid->SelectCells(1, 1, MapColumns, 1);
    AnswerModal([this, &c](QDialog*) {
        Press(c.key, Qt::AltModifier);
        TNumericEdit* value = grid->ModifyDialog()->EditValore();
        // After the mode key, the value field has focus with all its text selected, so the typed
        // digits replace it.
        EXPECT_TRUE(value->hasFocus());
        EXPECT_EQ(value->selectedText(), value->text());
        Type(c.typed);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    for (int col = 0; col < MapColumns; ++col)
        EXPECT_EQ(MapByte(0, col), c.expected[col]) << col;
    // Map row 1 must stay untouched.
    EXPECT_EQ(MapByte(1, 0), 110);
}

// Map row 0 holds 100 105 110 115 120.
INSTANTIATE_TEST_SUITE_P(Cases, ModeKeyFirst,
                         testing::Values(ModeKeyCase{"Absolute", Qt::Key_S, "200", {200, 200, 200, 200, 200}},
                                         ModeKeyCase{"Relative", Qt::Key_R, "5", {105, 110, 115, 120, 125}},
                                         ModeKeyCase{"Percentage", Qt::Key_P, "-50", {50, 52, 55, 57, 60}}),
                         CaseTitle());

TEST_F(MapGrid, SelectionStaysHighlightedWhileTheValueDialogIsOpen)
{
    Bind();
    grid->SelectCells(1, 1, 2, 2);
    QColor selected;
    QColor other;
    AnswerModal([this, &selected, &other](QDialog*) {
        // The dialog has taken focus from the grid, yet the selected cells must still be painted
        // with the highlight colour.
        EXPECT_FALSE(grid->hasFocus());
        const QImage picture = grid->grab().toImage();
        // The pixel is taken one in from the cell's corner, so the cell's fill is sampled rather
        // than its border.
        selected = picture.pixelColor(grid->CellRect(2, 2).topLeft() + QPoint(1, 1));
        other = picture.pixelColor(grid->CellRect(3, 3).topLeft() + QPoint(1, 1));
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(selected, grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(other, grid->palette().color(QPalette::Base));
}

// Records the Enter keys that reach a widget.
class TEnterRecorder : public QObject {
public:
    int enters = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The counter sees only Return key presses sent to the object the filter is installed on.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++enters;
        // Returning false lets every event go on to its target unchanged.
        return false;
    }
};

TEST_F(MapGrid, EnterGoesOnToTheWindowAfterTheValueDialog)
{
    Bind();
    TEnterRecorder recorder;
    window.installEventFilter(&recorder);
    AnswerModal([](QDialog*) {
        Type("33");
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    window.removeEventFilter(&recorder);
    // Exactly one Return must reach the window: the one pressed on the grid, which goes on once
    // the dialog has closed.
    EXPECT_EQ(recorder.enters, 1);
    EXPECT_EQ(MapByte(0, 0), 33);
}

struct UnreadCase {
    const char* name;
    const char* faults;
    const char* cell;
};

class UnreadMap : public TMapGridTest, public testing::WithParamInterface<UnreadCase> {};

// Painting shows what the map and its axes hold and never asks the ECU;
// a map that could not be read shows no made-up zeros.
TEST_P(UnreadMap, PaintingNeverAsksTheEcu)
{
    const UnreadCase& c = GetParam();
    Bind(c.faults);
    int reads = 0;
    // Every data fetch of the map or either axis bumps the counter through its BeforeGetData hook.
    for (TQorSerialData* item : std::initializer_list<TQorSerialData*>{map, speedAxis, loadAxis})
        item->BeforeGetData = [&reads](TComponent*) { ++reads; };
    // Nothing has been loaded yet, so the first speed breakpoint shows the unread marker.
    EXPECT_EQ(grid->CellText(1, 0), "---");
    speedAxis->Load();
    loadAxis->Load();
    map->Load();
    // The explicit loads above are the only reads allowed. Counting starts only after them.
    reads = 0;
    grid->repaint();
    Press(Qt::Key_Right);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    grid->repaint();
    EXPECT_EQ(reads, 0);
    // CellText takes column then row: (1, 0) is the first speed breakpoint, (0, 4) the last load
    // breakpoint, and (2, 1) map cell (0, 1).
    EXPECT_EQ(grid->CellText(1, 0), "10");
    EXPECT_EQ(grid->CellText(0, 4), "255");
    EXPECT_EQ(grid->CellText(2, 1), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadMap,
                         testing::Values(UnreadCase{"Read", nullptr, "105"},
                                         UnreadCase{"MapReadFails", "read#3", "---"}),
                         CaseTitle());

// Live positions move the marker along the breakpoints read so far; an axis
// that could not be read keeps the marker at its first cell, and no live
// update asks the ECU again.
TEST_F(MapGrid, WorkingPointFollowsOnlyBreakpointsThatWereRead)
{
    Bind("read#1");
    int reads = 0;
    for (TQorSerialData* axis : std::initializer_list<TQorSerialData*>{speedAxis, loadAxis})
        axis->BeforeGetData = [&reads](TComponent*) { ++reads; };
    // Positions set before any axis has been read must not trigger reads, and they leave the
    // active row at 0.
    grid->SetCursorPosition(1, 40);
    grid->SetCursorPosition(2, 100);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(grid->ActiveRow(), 0);
    // The speed axis read fails under this fault, while the load axis reads.
    EXPECT_FALSE(speedAxis->Load());
    ASSERT_TRUE(loadAxis->Load());
    reads = 0;
    // Load breakpoints 0 64 128 255: 101 lies between the midpoints 96 and 191.5.
    grid->SetCursorPosition(2, 101);
    EXPECT_EQ(reads, 0);
    // 101 lies between the midpoints around breakpoint 128, the third, so the active row is 2.
    EXPECT_EQ(grid->ActiveRow(), 2);
    EXPECT_EQ(grid->ActiveCol(), 0);
    // Without speed breakpoints, the marker sits on the left edge of the first data cell.
    EXPECT_EQ(grid->MarkerPoint().x(), grid->CellRect(1, 1).left());
}

TEST_F(MapGrid, SingleCellOpensAbsoluteWithItsValue)
{
    Bind();
    // Down then Right puts the cursor on map cell (1, 1), which holds 115.
    Press(Qt::Key_Down);
    Press(Qt::Key_Right);
    AnswerModal([this](QDialog*) {
        TFormModMappa* dialog = grid->ModifyDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->EditValore()->text(), "115");
        EXPECT_TRUE(dialog->ModeButton(mmAbsolute)->isChecked());
        EXPECT_EQ(dialog->windowTitle(), "Modifica valori mappa");
        Type("77");
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(MapByte(1, 1), 77);
    EXPECT_EQ(MapByte(1, 0), 110);
}

TEST_F(MapGrid, BlockOpensRelativeAndAddsToEachCell)
{
    Bind();
    const std::vector<int> before = MapBytes();
    // Grid columns 1 to 2 and rows 3 to 4 are map rows 2 to 3 and columns 0 to 1. A block opens in
    // relative mode with 0.
    grid->SelectCells(1, 3, 2, 4);
    AnswerModal([this](QDialog*) {
        EXPECT_EQ(grid->ModifyDialog()->EditValore()->text(), "0");
        EXPECT_TRUE(grid->ModifyDialog()->ModeButton(mmRelative)->isChecked());
        Type("-5");
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    for (int row : {2, 3})
        for (int col : {0, 1})
            EXPECT_EQ(MapByte(row, col), before[static_cast<std::size_t>(row * MapColumns + col)] - 5);
    // before[12] is map cell (2, 2), just outside the block.
    EXPECT_EQ(MapByte(2, 2), before[12]);
}

TEST_F(MapGrid, AbsoluteModeChosenByKeySetsTheBlock)
{
    Bind();
    // Grid columns 1 to 5 on row 1 are all of map row 0.
    grid->SelectCells(1, 1, 5, 1);
    AnswerModal([](QDialog*) {
        Type("200");
        Press(Qt::Key_S, Qt::AltModifier);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    for (int col = 0; col < MapColumns; ++col)
        EXPECT_EQ(MapByte(0, col), 200);
    EXPECT_EQ(MapByte(1, 0), 110);
}

TEST_F(MapGrid, EscapeClosesTheValueDialogAndAppliesNothing)
{
    Bind();
    const std::vector<int> before = MapBytes();
    grid->SelectCells(1, 1, 5, 4);
    AnswerModal([](QDialog* dialog) {
        Type("50");
        Press(Qt::Key_Escape);
        // Escape rejects the dialog, and no byte of the whole-map selection changes.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(MapBytes(), before);
}

TEST_F(MapGrid, DoubleClickOnAValueCellOpensTheValueDialog)
{
    Bind();
    AnswerModal([this](QDialog*) {
        Type("99");
        Press(Qt::Key_Return);
    });
    // Grid column 3, row 4 is map row 3, column 2.
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(3, 4));
    EXPECT_EQ(MapByte(3, 2), 99);
}

TEST_F(MapGrid, PartlyFailedBlockIsReportedAndShowsWhatTheEcuHolds)
{
    // Byte 40 is map cell (1, 3).
    Bind("write@40", true);
    // Grid columns 3 to 5 and rows 1 to 2 are map rows 0 to 1 and columns 2 to 4.
    grid->SelectCells(3, 1, 5, 2);
    EXPECT_FALSE(grid->ModificaValoriMappa(99, mmAbsolute));
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(errors.boxes[0].first, "Modifica valori mappa");
    // The refused cell keeps its ECU value, 125, while the other five get 99.
    EXPECT_EQ(MapByte(1, 3), 125);
    for (auto [row, col] : {std::pair{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 4}})
        EXPECT_EQ(MapByte(row, col), 99);
    // After the partial failure, the map stays valid and holds exactly the ECU bytes, not the
    // requested 99 in the failed cell.
    EXPECT_TRUE(map->DataValid());
    std::vector<int> held = map->Values();
    EXPECT_EQ(held, MapBytes());
}

TEST_F(MapGrid, FullyWrittenBlockReportsNothing)
{
    Bind();
    grid->SelectCells(1, 1, 2, 2);
    // Relative +1 over map rows 0 to 1 and columns 0 to 1 turns 100 into 101.
    EXPECT_TRUE(grid->ModificaValoriMappa(1, mmRelative));
    EXPECT_TRUE(errors.boxes.empty());
    EXPECT_EQ(MapByte(0, 0), 101);
}

TEST_F(MapGrid, ReadOnlyMapOpensNoDialog)
{
    Bind();
    map->SetReadOnly(true);
    // On a read-only map, Return on a value cell must not bring up the dialog.
    ExpectNoModalDuring([] { Press(Qt::Key_Return); });
}

TEST_F(MapGrid, CornerAndTextHeadersOpenNoDialog)
{
    Bind();
    // With text descriptions, the row headers show strings, so double-clicking them must not open
    // the value dialog, just like the corner cell.
    grid->RowReferences().SetType(rtStrings);
    grid->RowReferences().SetDescriptions({"closed", "part", "half", "open"});
    ExpectNoModalDuring([this] { QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0)); });
    ExpectNoModalDuring([this] { QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 2)); });
}

TEST_F(MapGrid, MouseDragSelectsABlock)
{
    Bind();
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(2, 1));
    // The move event is built by hand so it carries the held left button that makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(CellCentre(4, 3)), grid->mapToGlobal(QPointF(CellCentre(4, 3))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(4, 3));
    EXPECT_EQ(grid->Selection(), QRect(QPoint(2, 1), QPoint(4, 3)));
    // Headers are not selected.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 2));
    // Clicking a row header leaves the dragged selection as it was.
    EXPECT_EQ(grid->Selection(), QRect(QPoint(2, 1), QPoint(4, 3)));
}

TEST_F(MapGrid, ArrowsLeaveTheGridAlongItsChain)
{
    Bind();
    QLineEdit* above = PlainEdit(20, 300);
    QLineEdit* below = PlainEdit(20, 340);
    above->show();
    below->show();
    grid->SetPrevControl(above);
    grid->SetNextControl(below);
    // Down from row 0 stays inside the grid.
    Press(Qt::Key_Down);
    EXPECT_TRUE(grid->hasFocus());
    Press(Qt::Key_Up);
    // The first Up returns to row 0, and the second leaves the grid for the previous control.
    Press(Qt::Key_Up);
    EXPECT_TRUE(above->hasFocus());
    grid->setFocus();
    // Three Downs reach the last of the four rows, and the fourth moves focus to the next control.
    for (int i = 0; i < MapRows; ++i)
        Press(Qt::Key_Down);
    EXPECT_TRUE(below->hasFocus());
    // With Shift the block grows instead.
    grid->setFocus();
    // Shift+Down on the last row keeps focus in the grid.
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(MapGrid, MapAndBreakpointChangesRepaintTheGrid)
{
    Bind();
    QCoreApplication::processEvents();
    grid->painted = QRegion();
    // SetData takes value, row and column here. Row 1, column 2 is byte 1 * 5 + 2 = 7 of the map.
    ASSERT_TRUE(map->SetData(7, 1, 2));
    QCoreApplication::processEvents();
    // A map change repaints the whole grid.
    EXPECT_TRUE(grid->painted.contains(grid->rect()));

    grid->painted = QRegion();
    ASSERT_TRUE(speedAxis->SetData(15, 0u));
    QCoreApplication::processEvents();
    // A breakpoint change must repaint at least that breakpoint's header cell.
    EXPECT_TRUE(grid->painted.contains(grid->CellRect(1, 0)));

    EXPECT_EQ(EcuByte(MapAddress + 7), 7);
    EXPECT_EQ(EcuByte(SpeedAxisAddress), 15);

    // A parameter that goes leaves the grid unbound.
    delete map;
    // Deleting the bound matrix clears the grid's pointer. The repaint that follows must not use
    // the freed map.
    EXPECT_EQ(grid->Data(), nullptr);
    grid->repaint();
}

// ---- In-place editing, when the host turns it on

TEST_F(MapGrid, InPlaceEditorWritesTheCellOnEnter)
{
    Bind();
    // With editing on, Return opens an editor in the cell instead of the modal dialog.
    grid->SetEditing(true);
    Press(Qt::Key_Right);
    ExpectNoModalDuring([] { Press(Qt::Key_Return); });
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->text(), "105");
    EXPECT_TRUE(grid->InplaceEditor()->hasFocus());
    Type("42");
    Press(Qt::Key_Return);
    // Return writes the value, removes the editor and gives focus back to the grid.
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(MapByte(0, 1), 42);
}

TEST_F(MapGrid, InPlaceEditorStartsWithTheTypedCharacter)
{
    Bind();
    grid->SetEditing(true);
    // A printable key opens the editor with that character as its first text. The next key is
    // appended, not put in place of it.
    Type("7");
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    Type("3");
    EXPECT_EQ(grid->InplaceEditor()->text(), "73");
    // Leaving the cell confirms, as a click elsewhere would.
    QLineEdit* elsewhere = PlainEdit(20, 300);
    elsewhere->show();
    // Moving focus away commits the edit just as Return does.
    elsewhere->setFocus();
    EXPECT_EQ(MapByte(0, 0), 73);
    EXPECT_TRUE(elsewhere->hasFocus());
}

TEST_F(MapGrid, InPlaceEditorIgnoresTextThatIsNoNumberAndEscape)
{
    Bind();
    grid->SetEditing(true);
    Press(Qt::Key_F2);
    // Text that does not parse as a number is dropped on Return, and the byte stays 100.
    Type("abc");
    Press(Qt::Key_Return);
    EXPECT_EQ(MapByte(0, 0), 100);
    Press(Qt::Key_F2);
    Type("55");
    // Escape closes the editor without writing the typed 55.
    Press(Qt::Key_Escape);
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(MapByte(0, 0), 100);
}

TEST_F(MapGrid, InPlaceWriteTheEcuRefusesIsReportedAndTheCellShowsTheEcu)
{
    // Byte 40 is map cell (1, 3).
    Bind("write@40", true);
    grid->SetEditing(true);
    // Grid cell (4, 2) is map cell (1, 3), whose ECU write is refused.
    grid->SelectCells(4, 2, 4, 2);
    Type("77");
    Press(Qt::Key_Return);
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(errors.boxes[0].first, "Modifica valori mappa");
    EXPECT_EQ(MapByte(1, 3), 125);
    // After the refusal, the cell's edit text shows the ECU's 125, not the typed 77.
    EXPECT_EQ(grid->GetEditText(4, 2), "125");
}

TEST_F(MapGrid, ReadOnlyMapOpensNoInPlaceEditor)
{
    Bind();
    grid->SetEditing(true);
    map->SetReadOnly(true);
    Press(Qt::Key_Return);
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    // A read-only map gives an empty edit text and opens no editor by either key or double-click.
    EXPECT_EQ(grid->GetEditText(2, 2), "");
}

// ---- Shape and layout

TEST_F(MapGrid, DimensionChangeToNoColumnsGivesOne)
{
    Bind();
    // A dimension change to zero is raised to one data column and row, and both axes are cut to
    // one breakpoint.
    grid->Perform(WM_CHANGEDATADIM, 0, 0);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(speedAxis->ArrayDimension(), 1);
    EXPECT_EQ(loadAxis->ArrayDimension(), 1);
}

TEST_F(MapGrid, ReshapedMapShowsTheEcuValuesAgain)
{
    Bind(nullptr, true);
    map->SetRowDimension(2);
    // Two data rows plus the header row. The map is reread, so it stays valid with the first ten
    // ECU bytes.
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_TRUE(map->DataValid());
    const std::vector<int> bytes = MapBytes();
    EXPECT_EQ(map->Values(), std::vector<int>(bytes.begin(), bytes.begin() + 2 * MapColumns));
    double cell = 0;
    ASSERT_TRUE(map->GetData(&cell, 1, 4));
    // Map cell (1, 4) is the fifth byte of row 1, which holds 130.
    EXPECT_EQ(cell, 130);
}

TEST_F(MapGrid, HiddenHeadersLeaveOnlyValueCells)
{
    Bind();
    grid->ColReferences().SetVisible(false);
    // Hiding the column breakpoints removes the header row, and hiding the row breakpoints removes
    // the header column.
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->RowCount(), MapRows);
    grid->RowReferences().SetVisible(false);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(grid->ColCount(), MapColumns);
}

TEST_F(MapGrid, ColumnsAndRowsFillTheControlWhileItIsResized)
{
    Bind();
    auto filled = [this] {
        int widths = 0;
        for (int col = 0; col < grid->ColCount(); ++col)
            widths += grid->ColWidth(col);
        int heights = 0;
        for (int row = 0; row < grid->RowCount(); ++row)
            heights += grid->RowHeight(row);
        // Column 0 leaves one pixel, as the grid line after the last cell.
        EXPECT_EQ(widths + grid->ColCount() * grid->GridLineWidth() + 1, grid->width());
        EXPECT_EQ(heights + grid->RowCount() * grid->GridLineWidth() + 1, grid->height());
    };
    filled();
    grid->resize(600, 250);
    filled();
    // A mouse resize keeps the proportions.
    const double firstShare = static_cast<double>(grid->ColWidth(1)) / grid->width();
    // Between the start and end messages, a resize scales the columns. Column 1's share of the
    // width must stay within 0.02 of its share before.
    grid->Perform(WM_STARTRESIZING, 0, 0);
    grid->resize(300, 120);
    grid->Perform(WM_ENDRESIZING, 0, 0);
    filled();
    EXPECT_NEAR(static_cast<double>(grid->ColWidth(1)) / grid->width(), firstShare, 0.02);
}

TEST_F(MapGrid, ChangedColumnWidthResizesTheControl)
{
    Bind();
    const int before = grid->width();
    grid->SetColWidth(2, grid->ColWidth(2) + 30);
    // Widening one column by 30 grows the control by 29 pixels.
    EXPECT_EQ(grid->width(), before + 30 - 1);
}

} // namespace
