/*
 * Draws a map as a table of the matrix's cells, with an optional header row for the column
 * breakpoints and an optional header column for the row breakpoints. On top of the table it draws
 * a live marker placed between breakpoints. The matrix, both references and the working point
 * reach Perform with WM_DATACHANGED and WM_CHANGEDATADIM, which repaint, reshape the grid, reload
 * reshaped axes and move the marker. Cells change through an in-place line editor, through the
 * value dialog applied to the whole selection, or through the breakpoint dialog of an axis; a
 * failed write reloads from the ECU and shows the WriteError text. While autoSize_ is on, column
 * widths and row heights are kept filling the control.
 */
#include "controls/map/TQorGrid.h"

#include "controls/fields/ErrorBox.h"
#include "controls/FocusChain.h"
#include "controls/map/MsgStrings.h"
#include "controls/fields/NumberRules.h"
#include "controls/map/TFormModMappa.h"
#include "controls/map/TFormRiferimenti.h"
#include "controls/fields/TNumericEdit.h"
#include "controls/TResizer.h"
#include "controls/ValueText.h"
#include "params/TQorMatrix.h"
#include "params/TQorPacketData.h"
#include "params/TQorVector.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace {
// The grid starts with 5 columns and 5 rows of default size until a matrix sets its shape.
constexpr int StartCount = 5;
// An unchanged live position is still recomputed on every 11th update.
constexpr int UnchangedUpdatesSkipped = 10;
// The last cell runs up to this many times the last breakpoint.
constexpr double LastCellReach = 1.2;

int Sum(const std::vector<int>& sizes)
{
    return std::accumulate(sizes.begin(), sizes.end(), 0);
}

// Truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
int Truncate(double v)
{
    return static_cast<int>(v);
}

// What a vector or matrix holds for `element`, without asking the ECU: not a
// number while it holds nothing read from the ECU it is linked to.
double HeldValue(TQorArrayData* data, int element)
{
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    // A null data or an index outside the held values also gives NaN.
    if (!data || element < 0 || element >= static_cast<int>(data->Values().size()))
        return unknown;
    // A parameter with no connection shows its held values even when they are not marked valid.
    if (data->Connection() && !data->DataValid())
        return unknown;
    return data->ConvertValueToUser(data->Values()[static_cast<std::size_t>(element)]);
}

// The step of the breakpoints an axis can hold: an axis that keeps its raw
// counts as they are holds whole numbers, whatever its own step says.
double StoredStep(const TQorVector& axis)
{
    const double step = axis.Precision();
    if (axis.Transformation() != ttNone)
        return step;
    // For an axis with no transformation, a step of 0.5 or 2.5 becomes 1, while 2 stays 2.
    return step >= 1 && step == std::floor(step) ? step : 1;
}
} // namespace

// The matrix link forwards every message to Perform, and the references and the working point get
// this grid so that they can repaint it.
TQorGrid::TQorGrid(QWidget* parent)
    : QWidget(parent), matrix_([this](unsigned msg, WPARAM w, LPARAM l) { Perform(msg, w, l); }),
      colRefs_(this, QStringLiteral("Columns")), rowRefs_(this, QStringLiteral("Rows")), workingPoint_(this),
      msgStrings_{QStringLiteral("Caption=Modifica valori mappa"),
                  QStringLiteral("ButtonOk=&OK"),
                  QStringLiteral("ButtonCancel=&Annulla"),
                  QStringLiteral("GroupMode=Modalità"),
                  QStringLiteral("Mode1=A&ssoluta"),
                  QStringLiteral("Mode2=&Relativa"),
                  QStringLiteral("Mode3=&Percentuale"),
                  QStringLiteral("WriteError=Alcuni valori non sono stati scritti nella centralina.")},
      resizer_(new TResizer(this)), colWidths_(StartCount, DefaultColWidth), rowHeights_(StartCount, DefaultRowHeight),
      fixedCols_(1), fixedRows_(1)
{
    resizer_->SetResizingMode(raVertical | raCorner);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rect first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Sized to fit the start cells plus one grid line per column and per row.
    resize(Sum(colWidths_) + Lines(ColCount()), Sum(rowHeights_) + Lines(RowCount()));
}

TQorGrid::~TQorGrid()
{
    // modifyDialog_ is created only when the value dialog first opens, so this is a no-op on null
    // when it never opened.
    delete modifyDialog_;
}

TQorMatrix* TQorGrid::Data() const
{
    return static_cast<TQorMatrix*>(matrix_.Target());
}

void TQorGrid::SetMatrix(TQorMatrix* matrix)
{
    matrix_.SetTarget(matrix);
    // Refresh reshapes the grid to the new matrix's size plus the header row and column.
    Refresh();
}

void TQorGrid::SetDataFormat(const std::string& picture)
{
    dataFormat_ = picture;
    update();
}

void TQorGrid::SetMsgStrings(const QStringList& lines)
{
    msgStrings_ = lines;
    // Applies the texts at once if the value dialog exists; otherwise EditValoriMappa applies them
    // when it creates the dialog.
    InitModifyDialog();
}

QWidget* TQorGrid::GetNextControl() const
{
    // The neighbour is returned only when it can take the focus, so the arrow keys fall back to
    // moving inside the grid.
    return CanTakeFocus(NextControl()) ? NextControl() : nullptr;
}

QWidget* TQorGrid::GetPrevControl() const
{
    return CanTakeFocus(PrevControl()) ? PrevControl() : nullptr;
}

void TQorGrid::SetAutoSize(bool on)
{
    autoSize_ = on;
    // Turning auto-size on lays out at once in even shares; turning it off leaves the sizes as
    // they are.
    if (on) {
        AdjustColWidths(false);
        AdjustRowHeights(false);
    }
}

void TQorGrid::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    update();
}

void TQorGrid::SetColWidth(int col, int width)
{
    // at() throws std::out_of_range for a column outside the grid, and a negative width becomes 0.
    // AdjustColWidths(true) then resizes the control to the sum of the widths, instead of resizing
    // the widths to the control.
    colWidths_.at(static_cast<std::size_t>(col)) = std::max(0, width);
    AdjustColWidths(true);
    update();
}

void TQorGrid::SetRowHeight(int row, int height)
{
    rowHeights_.at(static_cast<std::size_t>(row)) = std::max(0, height);
    AdjustRowHeights(true);
    update();
}

void TQorGrid::SetGridLineWidth(int width)
{
    gridLineWidth_ = std::max(0, width);
    update();
}

// Adds each earlier size plus one grid line. For example, widths 64 and 64 with 1-pixel lines put
// column 2 at x=130. A cell out of range gives an empty rect.
QRect TQorGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    int left = 0;
    for (int c = 0; c < col; ++c)
        left += ColWidth(c) + gridLineWidth_;
    int top = 0;
    for (int r = 0; r < row; ++r)
        top += RowHeight(r) + gridLineWidth_;
    return {left, top, ColWidth(col), RowHeight(row)};
}

// Each cell owns the grid line after it, so a point on a line belongs to the cell to its left or
// above. A point past the last column or row gives (-1,-1).
QPoint TQorGrid::CellAt(QPoint p) const
{
    int col = -1;
    for (int c = 0, left = 0; c < ColCount(); left += ColWidth(c) + gridLineWidth_, ++c)
        if (p.x() >= left && p.x() < left + ColWidth(c) + gridLineWidth_)
            col = c;
    int row = -1;
    for (int r = 0, top = 0; r < RowCount(); top += RowHeight(r) + gridLineWidth_, ++r)
        if (p.y() >= top && p.y() < top + RowHeight(r) + gridLineWidth_)
            row = r;
    return col < 0 || row < 0 ? QPoint(-1, -1) : QPoint(col, row);
}

QRect TQorGrid::Selection() const
{
    // normalized() makes the rect valid whichever way the anchor and the current cell lie; both
    // corner cells are inside it.
    return QRect(anchor_, current_).normalized();
}

void TQorGrid::SelectCells(int col, int row, int col2, int row2)
{
    // Clamped into the map cells. When there is no map column, both bounds equal fixedCols_.
    auto clampCol = [this](int c) { return std::clamp(c, fixedCols_, std::max(fixedCols_, ColCount() - 1)); };
    auto clampRow = [this](int r) { return std::clamp(r, fixedRows_, std::max(fixedRows_, RowCount() - 1)); };
    anchor_ = {clampCol(col), clampRow(row)};
    current_ = {clampCol(col2), clampRow(row2)};
    update();
}

void TQorGrid::MoveCurrent(int col, int row, bool extend)
{
    // Extending keeps the anchor, as Shift with an arrow key or a click does; otherwise the
    // selection shrinks to one cell.
    if (extend)
        SelectCells(anchor_.x(), anchor_.y(), col, row);
    else
        SelectCells(col, row, col, row);
}

void TQorGrid::Refresh()
{
    // A visible row header takes one fixed column, and a visible column header takes one fixed
    // row.
    const int fixedCols = rowRefs_.Visible() ? 1 : 0;
    const int fixedRows = colRefs_.Visible() ? 1 : 0;
    if (TQorMatrix* matrix = Data())
        SetGridShape(matrix->ColCount() + fixedCols, matrix->RowCount() + fixedRows, fixedCols, fixedRows);
    else
        SetGridShape(ColCount(), RowCount(), fixedCols, fixedRows);
}

void TQorGrid::SetGridShape(int cols, int rows, int fixedCols, int fixedRows)
{
    // Only a change in the counts lays the sizes out again. Before that, SelectCells pulls the
    // selection back inside the new bounds.
    const bool changed = cols != ColCount() || rows != RowCount();
    // Existing sizes are kept, and new columns or rows get the default size.
    colWidths_.resize(static_cast<std::size_t>(cols), DefaultColWidth);
    rowHeights_.resize(static_cast<std::size_t>(rows), DefaultRowHeight);
    fixedCols_ = fixedCols;
    fixedRows_ = fixedRows;
    SelectCells(anchor_.x(), anchor_.y(), current_.x(), current_.y());
    if (changed)
        SizeChanged();
    update();
}

void TQorGrid::SizeChanged()
{
    AdjustColWidths(false);
    AdjustRowHeights(false);
}

QString TQorGrid::FormatDataNumber(double value, const std::string& picture) const
{
    return PictureValueText(value, picture);
}

bool TQorGrid::ReadCell(int row, int col, double& value) const
{
    TQorMatrix* matrix = Data();
    // value is 0 whenever no matrix is linked or the read fails.
    value = 0;
    return matrix && matrix->GetData(&value, row, col);
}

// ---- Working point

void TQorGrid::SetCursorPosition(int index, double value)
{
    (index == 1 ? x_ : y_) = value;
    // Recomputes at once, although CalcolaCoordinateWorkPoint may skip an unchanged pair.
    CalcolaCoordinateWorkPoint();
}

// The area the marker paints, used to repaint only its old and new spots. It is the glyph centred
// on marker_, or the circle's square from marker_-d to marker_+d inclusive; with d=10 that square
// is 21 pixels wide.
QRect TQorGrid::MarkerBox() const
{
    const QPixmap& glyph = workingPoint_.Glyph();
    if (workingPoint_.CustomDrawing() && !glyph.isNull()) {
        const int w = glyph.width();
        const int h = glyph.height();
        return QRect(QPoint(marker_.x() - w / 2, marker_.y() - h / 2), QPoint(marker_.x() + w / 2, marker_.y() + h / 2));
    }
    const int d = workingPoint_.Dimension();
    return QRect(QPoint(marker_.x() - d, marker_.y() - d), QPoint(marker_.x() + d, marker_.y() + d));
}

std::vector<double> TQorGrid::HeldBreakpoints(const TGridReference& reference) const
{
    // Empty when the header shows no vector, or as soon as any breakpoint has no held value, so a
    // half-read axis never places the marker.
    if (!reference.HasBreakpoints())
        return {};
    TQorVector* vector = reference.Data();
    std::vector<double> breakpoints;
    for (int i = 0; i < vector->ArrayDimension(); ++i) {
        const double value = HeldValue(vector, i);
        if (IsNoValue(value))
            return {};
        breakpoints.push_back(value);
    }
    return breakpoints;
}

// Finds the breakpoint nearest to x by moving on while x is at or past the midpoint to the next
// breakpoint. With breakpoints 1000, 2000, 3000 and x=1600: 1600≥1500 moves on, 1600<2500 stops,
// giving 1. No breakpoints give 0.
int TQorGrid::ActiveIndex(const TGridReference& reference, double x) const
{
    const std::vector<double> r = HeldBreakpoints(reference);
    const int n = static_cast<int>(r.size());
    int c = 0;
    while (c < n - 1) {
        if (x < (r[static_cast<std::size_t>(c)] + r[static_cast<std::size_t>(c + 1)]) * 0.5)
            break;
        ++c;
    }
    return c;
}

// Maps x to a pixel inside the active cell. The low edge stands for the midpoint before the
// breakpoint, the middle for the breakpoint, and the high edge for the midpoint after it. The
// edges come from the first map row or column, which every other row or column shares along this
// axis.
TQorGrid::TAxisPlace TQorGrid::PlaceOnAxis(const TGridReference& reference, double x, int c, bool horizontal) const
{
    const QRect cell = horizontal ? CellRect(c + fixedCols_, fixedRows_) : CellRect(fixedCols_, c + fixedRows_);
    const int low = horizontal ? cell.left() : cell.top();
    const int high = low + (horizontal ? cell.width() : cell.height());
    const std::vector<double> r = HeldBreakpoints(reference);
    // With no usable breakpoints, the marker sits at the cell's low edge.
    if (r.empty())
        return {c, low};
    const int n = static_cast<int>(r.size());
    auto at = [&r](int i) { return r[static_cast<std::size_t>(i)]; };
    const double last = at(n - 1);
    double a = at(c);
    // The midpoints to the previous and the next breakpoint; 0 before the first.
    double p = c > 0 ? (at(c - 1) + at(c)) * 0.5 : 0;
    // Past the last breakpoint the upper end is LastCellReach times it: a last breakpoint of 3000
    // gives 3600.
    double m = c < n - 1 ? (at(c) + at(c + 1)) * 0.5 : LastCellReach * last;
    if (c == n - 1) {
        if (n > 1)
            p = (at(n - 2) + last) * 0.5;
        a = last;
    }
    const int h = (high - low) / 2;
    int pixel;
    // Breakpoints 1000, 2000, 3000 with c=1 and a cell from 100 to 164 (h=32): x=1750 gives
    // 100+32·250/500=116, and x=2250 gives 164-32·250/500=148. The checks a==p and m==a send the
    // marker to the high edge instead of dividing by zero.
    if (LastCellReach * last < x || a == p)
        pixel = high;
    else if (x > a)
        pixel = m == a ? high : Truncate(high - h * (m - x) / (m - a));
    else
        pixel = Truncate(low + h * (x - p) / (a - p));
    // Breakpoints out of order put the arithmetic outside the cell; the marker stays at it.
    return {c, std::clamp(pixel, low, high)};
}

void TQorGrid::CalcolaCoordinateWorkPoint()
{
    // There is nothing to place without either axis vector.
    if (!colRefs_.Data() && !rowRefs_.Data())
        return;
    // unchanged_ counts the skipped repeats and restarts at 0 on every recompute.
    if (lastX_ == x_ && lastY_ == y_ && unchanged_++ < UnchangedUpdatesSkipped)
        return;
    lastX_ = x_;
    lastY_ = y_;
    unchanged_ = 0;

    // The old box and indices are kept so that the previous marker spot and highlighted header
    // cells get repainted.
    const QRect oldBox = MarkerBox();
    const int oldCol = activeCol_;
    const int oldRow = activeRow_;
    activeCol_ = ActiveIndex(colRefs_, x_);
    activeRow_ = ActiveIndex(rowRefs_, y_);
    // An index beyond the grid's cells leaves the marker where it was, although the active indices
    // are already updated.
    if (activeCol_ + fixedCols_ >= ColCount() || activeRow_ + fixedRows_ >= RowCount())
        return;
    marker_ = {PlaceOnAxis(colRefs_, x_, activeCol_, true).pixel, PlaceOnAxis(rowRefs_, y_, activeRow_, false).pixel};
    update(MarkerBox());
    update(oldBox);
    if (workingPoint_.ShowActiveRef()) {
        // A header cell repaints only when its active index changed and that header is shown.
        if (activeRow_ != oldRow && rowRefs_.Visible()) {
            update(CellRect(0, activeRow_ + fixedRows_));
            update(CellRect(0, oldRow + fixedRows_));
        }
        if (activeCol_ != oldCol && colRefs_.Visible()) {
            update(CellRect(activeCol_ + fixedCols_, 0));
            update(CellRect(oldCol + fixedCols_, 0));
        }
    }
}

void TQorGrid::WMDataChanged(WPARAM wParam)
{
    // Repaints only for the matrix's own notice, which it recognises by the matrix pointer in
    // wParam; the live values arrive through the same message.
    if (Data() && wParam == reinterpret_cast<WPARAM>(static_cast<TQorSerialData*>(Data())))
        update();
    // Live values are read only while the working point follows them.
    if (!workingPoint_.Follows())
        return;
    if (TQorPacketData* horizontal = workingPoint_.HorizontalPosition())
        x_ = horizontal->GetDouble();
    if (TQorPacketData* vertical = workingPoint_.VerticalPosition())
        y_ = vertical->GetDouble();
    CalcolaCoordinateWorkPoint();
}

void TQorGrid::WMChangeDataDim(int cols, int rows)
{
    // At least one column and one row, to which the headers add their fixed ones.
    cols = std::max(1, cols);
    rows = std::max(1, rows);
    const int fixedCols = rowRefs_.Visible() ? 1 : 0;
    const int fixedRows = colRefs_.Visible() ? 1 : 0;
    SetGridShape(cols + fixedCols, rows + fixedRows, fixedCols, fixedRows);
    // A reshaped parameter holds cleared values: show what the ECU holds instead.
    if (TQorVector* columns = colRefs_.Data(); columns && columns->ArrayDimension() != cols) {
        columns->SetArrayDimension(cols);
        columns->Load();
    }
    if (TQorVector* rowAxis = rowRefs_.Data(); rowAxis && rowAxis->ArrayDimension() != rows) {
        rowAxis->SetArrayDimension(rows);
        rowAxis->Load();
    }
    // A matrix whose data is not valid is reloaded as well.
    if (TQorMatrix* matrix = Data(); matrix && !matrix->DataValid())
        matrix->Load();
    update();
}

LRESULT TQorGrid::Perform(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DATACHANGED: WMDataChanged(wParam); break;
    case WM_CHANGEDATADIM: WMChangeDataDim(static_cast<int>(wParam), static_cast<int>(lParam)); break;
    // While resizing_ is set, resizeEvent shares the room by the proportions stored here instead
    // of scaling the current sizes.
    case WM_STARTRESIZING:
        resizing_ = true;
        StoreColProportions();
        StoreRowProportions();
        break;
    case WM_ENDRESIZING:
        resizing_ = false;
        DeleteColProportions();
        DeleteRowProportions();
        break;
    default: break;
    }
    // Every message gives 0.
    return 0;
}

// ---- Painting

void TQorGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // This colour shows through the gaps between cells as the grid lines.
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col)
            DrawCell(painter, col, row);
    // The marker is drawn only when some header shows a vector.
    if (workingPoint_.Visible() && (colRefs_.Type() == rtData || rowRefs_.Type() == rtData))
        DrawMarker(painter);
}

QString TQorGrid::CellText(int col, int row) const
{
    // The corner shows the matrix's unit, a header cell its breakpoint or description, and a map
    // cell its value. Numbers come from HeldValue, so values not yet read arrive as NaN.
    const bool fixedCol = col < fixedCols_;
    const bool fixedRow = row < fixedRows_;
    if (fixedCol && fixedRow) {
        TQorMatrix* matrix = Data();
        return matrix ? QString::fromStdString(matrix->MeasureUnit()) : QString();
    }
    if (fixedCol || fixedRow) {
        const TGridReference& reference = fixedRow ? colRefs_ : rowRefs_;
        const int index = fixedRow ? col - fixedCols_ : row - fixedRows_;
        if (reference.Type() == rtData)
            return FormatDataNumber(HeldValue(reference.Data(), index), reference.DataFormat());
        // Descriptions beyond the end of the list give an empty text.
        if (reference.Type() == rtStrings && index < reference.Descriptions().size())
            return reference.Descriptions().at(index);
        return {};
    }
    TQorMatrix* matrix = Data();
    const int mapRow = row - fixedRows_;
    const int mapCol = col - fixedCols_;
    // A map cell at row 2, column 3 of a matrix with 4 columns reads element 11. A cell outside
    // the matrix asks for element -1, which gives NaN.
    const bool inMap = matrix && mapRow < matrix->RowCount() && mapCol < matrix->ColCount();
    return FormatDataNumber(HeldValue(matrix, inMap ? mapRow * matrix->ColCount() + mapCol : -1), dataFormat_);
}

void TQorGrid::DrawCell(QPainter& painter, int col, int row)
{
    const QRect cell = CellRect(col, row);
    const bool fixedCol = col < fixedCols_;
    const bool fixedRow = row < fixedRows_;
    const QString text = CellText(col, row);
    TAlignment alignment = alignment_;
    QColor background = fixedCol || fixedRow ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
    QColor ink = palette().color(QPalette::Text);
    bool marked = false;
    // Only header cells, which are fixed in one direction, take the header's alignment and the
    // active-breakpoint colour. The corner keeps the grid's alignment and the Button colour.
    if (fixedCol != fixedRow) {
        const TGridReference& reference = fixedRow ? colRefs_ : rowRefs_;
        const int index = fixedRow ? col - fixedCols_ : row - fixedRows_;
        alignment = reference.Alignment();
        if (reference.Type() == rtData && workingPoint_.ShowActiveRef() &&
            index == (fixedRow ? activeCol_ : activeRow_))
            background = workingPoint_.ActiveRefColor();
    } else if (!fixedCol) {
        // cellLooks_ gets the map row and column and may recolour or mark the cell; the selection
        // still overrides its background.
        TCellLook look{background};
        if (cellLooks_)
            cellLooks_(row - fixedRows_, col - fixedCols_, look);
        background = look.background;
        marked = look.marked;
        // The selection shows while the grid has the focus or its value dialog is open.
        const bool dialogOpen = modifyDialog_ && modifyDialog_->isVisible();
        if ((hasFocus() || dialogOpen) && Selection().contains(col, row)) {
            background = palette().color(QPalette::Highlight);
            ink = palette().color(QPalette::HighlightedText);
        }
    }
    painter.fillRect(cell, background);
    painter.setPen(ink);
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text);
    const int top = cell.top() + (cell.height() - metrics.height()) / 2;
    // Centred by default; left or right alignment keeps a 2-pixel margin.
    int left = cell.left() + (cell.width() - width) / 2;
    if (alignment == taLeftJustify)
        left = cell.left() + 2;
    else if (alignment == taRightJustify)
        left = cell.left() + cell.width() - 2 - width;
    // Clipped so that long text stays inside its own cell.
    painter.setClipRect(cell);
    painter.drawText(QPoint(left, top + metrics.ascent()), text);
    if (marked) {
        // The mark is a triangle in the top-right corner whose side is a quarter of the cell
        // height, at least 4: a 20-pixel row gives 5. QRect's right() is one pixel inside, hence
        // the +1.
        const int side = std::max(4, cell.height() / 4);
        const QPoint corner = cell.topRight() + QPoint(1, 0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 90, 0));
        painter.drawPolygon(QPolygon({corner, corner - QPoint(side, 0), corner + QPoint(0, side)}));
    }
    painter.setClipping(false);
}

void TQorGrid::DrawMarker(QPainter& painter) const
{
    const QPixmap& glyph = workingPoint_.Glyph();
    if (workingPoint_.CustomDrawing() && !glyph.isNull()) {
        painter.drawPixmap(marker_.x() - glyph.width() / 2, marker_.y() - glyph.height() / 2, glyph);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(workingPoint_.Color());
    const int d = workingPoint_.Dimension();
    painter.drawEllipse(marker_, d, d);
}

// ---- Keyboard and mouse

void TQorGrid::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QString typed = event->text();
    // With in-place editing on, a printable key without Ctrl or Alt opens the editor with that
    // character replacing the cell's text.
    if (editing_ && typed.size() == 1 && typed[0].isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        OpenEditor(typed);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // Enter or F2 opens the editor when editing is on. Otherwise Enter opens the value dialog,
        // and F2 is accepted and does nothing.
        if (editing_) {
            OpenEditor({});
        } else if (event->key() != Qt::Key_F2) {
            EditValoriMappa();
            // The window around the grid has its say on Enter too.
            event->ignore();
            return;
        }
        event->accept();
        return;
    case Qt::Key_Up:
        // On the first map row, Up hands the focus to the previous control when arrowMoveFocus_
        // allows and that control can take it; with Shift it keeps extending the selection.
        if (arrowMoveFocus_ && current_.y() == fixedRows_ && !shift) {
            if (QWidget* target = GetPrevControl()) {
                target->setFocus(Qt::BacktabFocusReason);
                event->accept();
                return;
            }
        }
        MoveCurrent(current_.x(), current_.y() - 1, shift);
        break;
    case Qt::Key_Down:
        // On the last row, Down hands the focus on the same way.
        if (arrowMoveFocus_ && current_.y() == RowCount() - 1 && !shift) {
            if (QWidget* target = GetNextControl()) {
                target->setFocus(Qt::TabFocusReason);
                event->accept();
                return;
            }
        }
        MoveCurrent(current_.x(), current_.y() + 1, shift);
        break;
    case Qt::Key_Left: MoveCurrent(current_.x() - 1, current_.y(), shift); break;
    case Qt::Key_Right: MoveCurrent(current_.x() + 1, current_.y(), shift); break;
    // Home goes to the first map column and End to the last column; SelectCells clamps the moves
    // that overrun.
    case Qt::Key_Home: MoveCurrent(fixedCols_, current_.y(), shift); break;
    case Qt::Key_End: MoveCurrent(ColCount() - 1, current_.y(), shift); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TQorGrid::mousePressEvent(QMouseEvent* event)
{
    // Any button takes the focus, but only a left press on a map cell selects, extending with
    // Shift.
    setFocus(Qt::MouseFocusReason);
    const QPoint cell = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || cell.x() < fixedCols_ || cell.y() < fixedRows_)
        return;
    MoveCurrent(cell.x(), cell.y(), event->modifiers() & Qt::ShiftModifier);
}

void TQorGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint cell = CellAt(event->position().toPoint());
    // Dragging with the left button extends from the anchor, and only a change of cell calls
    // MoveCurrent.
    if (cell.x() >= fixedCols_ && cell.y() >= fixedRows_ && cell != current_)
        MoveCurrent(cell.x(), cell.y(), true);
}

void TQorGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click selects like any press.
    mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = CellAt(event->position().toPoint());
    if (cell.x() < 0)
        return;
    const bool inFixedRow = cell.y() < fixedRows_;
    const bool inFixedCol = cell.x() < fixedCols_;
    // The corner does nothing. A header cell opens its breakpoint dialog at the clicked
    // breakpoint, and a map cell opens the editor or the value dialog.
    if (inFixedRow && inFixedCol)
        return;
    if (inFixedRow || inFixedCol)
        EditRiferimentiMappa(inFixedRow, inFixedRow ? cell.x() - fixedCols_ : cell.y() - fixedRows_);
    else if (editing_)
        OpenEditor({});
    else
        EditValoriMappa();
}

void TQorGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repaints because the selection shows only while the grid has the focus.
    update();
}

void TQorGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TQorGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While lastX_ is zero, the marker sits at the top-left of the first map cell.
    if (!lastX_)
        marker_ = CellRect(fixedCols_, fixedRows_).topLeft();
}

// ---- In-place editing

void TQorGrid::SetEditing(bool on)
{
    // Turning editing off closes an open editor without writing.
    if (!on)
        CloseEditor(false, true);
    editing_ = on;
}

QString TQorGrid::GetEditText(int col, int row)
{
    TQorMatrix* matrix = Data();
    // A read-only matrix closes any editor and gives no text; OpenEditor checks ReadOnly again to
    // stop there.
    if (matrix && matrix->ReadOnly()) {
        CloseEditor(false, true);
        return {};
    }
    double value = 0;
    return ReadCell(row - fixedRows_, col - fixedCols_, value) ? FormatDataNumber(value, dataFormat_) : QString();
}

void TQorGrid::SetEditText(int col, int row, const QString& text)
{
    double value = 0;
    TQorMatrix* matrix = Data();
    // Text that does not parse as a number is dropped without a message.
    if (!matrix || !ParseNumberText(text, value))
        return;
    if (!matrix->SetData(value, row - fixedRows_, col - fixedCols_)) {
        // The cell then shows what the ECU holds, not what was typed.
        matrix->Load();
        // repaint rather than update, so the reloaded values show before the modal error box.
        repaint();
        ShowErrorBox(this, MsgValue(msgStrings_, QStringLiteral("Caption")),
                     MsgValue(msgStrings_, QStringLiteral("WriteError")));
        return;
    }
    update(CellRect(col, row));
}

void TQorGrid::OpenEditor(const QString& typed)
{
    // Only one editor at a time. editedCell_ keeps the edited cell even if the current cell moves
    // while editing.
    if (editor_ || !Data())
        return;
    editedCell_ = current_;
    const QString text = GetEditText(editedCell_.x(), editedCell_.y());
    if (Data()->ReadOnly())
        return;
    // A typed character replaces the cell's value; otherwise the value shows selected.
    editor_ = new QLineEdit(typed.isEmpty() ? text : typed, this);
    editor_->setFrame(false);
    editor_->setGeometry(CellRect(editedCell_.x(), editedCell_.y()));
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    if (typed.isEmpty())
        editor_->selectAll();
}

void TQorGrid::CloseEditor(bool write, bool refocus)
{
    if (!editor_)
        return;
    // editor_ is cleared and the filter removed before hiding, so the focus loss that hiding
    // causes does not close the editor a second time.
    QLineEdit* editor = std::exchange(editor_, nullptr);
    const QString text = editor->text();
    editor->removeEventFilter(this);
    editor->hide();
    // deleteLater, because this can run inside the editor's own key or focus event.
    editor->deleteLater();
    if (refocus)
        setFocus(Qt::OtherFocusReason);
    if (write)
        SetEditText(editedCell_.x(), editedCell_.y(), text);
}

bool TQorGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter writes and Escape drops the text; both give the focus back to the grid.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            CloseEditor(key != Qt::Key_Escape, true);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Losing the focus elsewhere writes the text and leaves the focus where it went.
        CloseEditor(true, false);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Dialogs

void TQorGrid::InitModifyDialog()
{
    if (!modifyDialog_)
        return;
    for (const QString& line : msgStrings_) {
        // Lines without '=' and unknown names are skipped. Mode1 to Mode3 name button ids 0 to 2,
        // so "Mode2" sets id 1.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (name == QLatin1String("Caption"))
            modifyDialog_->setWindowTitle(value);
        else if (name == QLatin1String("ButtonOk"))
            modifyDialog_->ButtonOK()->setText(value);
        else if (name == QLatin1String("ButtonCancel"))
            modifyDialog_->ButtonAnnulla()->setText(value);
        else if (name == QLatin1String("GroupMode"))
            modifyDialog_->GroupModalita()->setTitle(value);
        else if (name.startsWith(QLatin1String("Mode")) && name.size() == 5 && name[4] >= QLatin1Char('1') &&
                 name[4] <= QLatin1Char('3'))
            modifyDialog_->ModeButton(name[4].digitValue() - 1)->setText(value);
    }
}

void TQorGrid::EditValoriMappa()
{
    TQorMatrix* matrix = Data();
    if (!matrix || matrix->ReadOnly())
        return;
    if (!modifyDialog_) {
        modifyDialog_ = new TFormModMappa(this);
        InitModifyDialog();
    }
    const QRect selection = Selection();
    double value = 0;
    int mode = mmRelative;
    // A single selected cell opens with its value in absolute mode. A larger selection opens with
    // 0 in relative mode, so OK without typing writes each value back unchanged.
    if (selection.width() == 1 && selection.height() == 1) {
        ReadCell(selection.top() - fixedRows_, selection.left() - fixedCols_, value);
        mode = mmAbsolute;
    }
    TNumericEdit* edit = modifyDialog_->EditValore();
    edit->SetDouble(value);
    modifyDialog_->SetMode(mode);
    if (modifyDialog_->exec() == QDialog::Accepted)
        ModificaValoriMappa(edit->GetDouble(), static_cast<ModifyMode>(modifyDialog_->Mode()));
}

// Percentage: an old value of 200 with 10 gives 200·110/100=220, and with -50 gives 100.
double TQorGrid::ModifiedValue(double old, double value, ModifyMode mode)
{
    switch (mode) {
    case mmAbsolute: return value;
    case mmRelative: return old + value;
    // Multiplied before dividing, so that a whole result stays exactly whole.
    case mmPercentage: return old * (100 + value) / 100;
    }
    // Reached only for a mode value outside the enum.
    return old;
}

bool TQorGrid::ModificaValoriMappa(double value, ModifyMode mode)
{
    TQorMatrix* matrix = Data();
    if (!matrix)
        return false;
    // Each cell is repainted as soon as it is written, under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    const QRect selection = Selection();
    int failed = 0;
    for (int gridRow = selection.top(); gridRow <= selection.bottom(); ++gridRow) {
        for (int gridCol = selection.left(); gridCol <= selection.right(); ++gridCol) {
            const int row = gridRow - fixedRows_;
            const int col = gridCol - fixedCols_;
            double old = 0;
            bool written = true;
            // Absolute writes without reading. The other modes skip a cell that cannot be read,
            // and a skipped cell is not counted as failed.
            if (mode == mmAbsolute)
                written = matrix->SetData(value, row, col);
            else if (ReadCell(row, col, old))
                written = matrix->SetData(ModifiedValue(old, value, mode), row, col);
            if (!written)
                ++failed;
            repaint(CellRect(gridCol, gridRow));
        }
    }
    QApplication::restoreOverrideCursor();
    // Reloaded before the repaint, so the cells show what the ECU holds.
    if (failed > 0)
        matrix->Load();
    repaint();
    if (failed > 0)
        ShowErrorBox(this, MsgValue(msgStrings_, QStringLiteral("Caption")),
                           MsgValue(msgStrings_, QStringLiteral("WriteError")));
    return failed == 0;
}

void TQorGrid::EditRiferimentiMappa(bool columns, int focused)
{
    TGridReference& reference = columns ? colRefs_ : rowRefs_;
    TQorVector* vector = reference.Data();
    // Only a writable vector header opens the dialog.
    if (reference.Type() != rtData || !vector || vector->ReadOnly())
        return;
    TFormRiferimenti dialog(this);
    dialog.SetSortType(reference.SortType());
    dialog.SetErrorText(reference.Msg(QStringLiteral("SortError")));
    dialog.setWindowTitle(reference.Msg(QStringLiteral("Caption")));
    dialog.LabelTitolo()->setText(reference.Msg(QStringLiteral("RefTitle")));
    dialog.LabelTitolo()->adjustSize();
    dialog.ButtonOk()->setText(reference.Msg(QStringLiteral("ButtonOk")));
    dialog.ButtonAnnulla()->setText(reference.Msg(QStringLiteral("ButtonCancel")));
    // The order is checked on the values as the ECU will hold them.
    dialog.SetStoredValue(
        [vector](double value) { return vector->ConvertValueToUser(vector->ConvertValueToEcu(value, nullptr)); });
    dialog.SetFocusedRow(focused);
    const int count = vector->ArrayDimension();
    // The fields step as the axis can store its breakpoints.
    const double step = StoredStep(*vector);
    TNumericEdit* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        // Captions are numbered from 1: "Riferimento 1", "Riferimento 2", and so on.
        TNumericEdit* edit = dialog.AddRow(reference.Msg(QStringLiteral("RefLabel")) + QStringLiteral(" %1").arg(i + 1));
        edit->SetValidation(false);
        edit->SetLimit(1, vector->ValueMax());
        edit->SetLimit(2, vector->ValueMin());
        edit->SetPrecision(step);
        double value = 0;
        vector->GetData(&value, static_cast<unsigned>(i));
        edit->SetDouble(value);
        // Links each field to the next and previous ones, the chain along which the dialog's
        // fields move.
        if (previous) {
            previous->SetNextControl(edit);
            edit->SetPrevControl(previous);
        }
        previous = edit;
    }
    if (dialog.exec() == QDialog::Accepted) {
        // Read only after OK, which the dialog accepts only once the order check passes.
        std::vector<double> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)] = dialog.Field(i)->GetDouble();
        // One write for the whole axis: the ECU never holds it half old, half new and out of order.
        if (!vector->SetData(values.data())) {
            vector->Load();
            update();
            ShowErrorBox(this, reference.Msg(QStringLiteral("Caption")), reference.Msg(QStringLiteral("WriteError")));
        }
    }
    update();
}

void TQorGrid::SetCellLooks(TCellLooks looks)
{
    cellLooks_ = std::move(looks);
    update();
}

// ---- Layout

int TQorGrid::Lines(int count) const
{
    // One grid line per cell, the line that follows it.
    return count * gridLineWidth_;
}

// Makes the sizes fill the client less the grid lines. With fit, it resizes the control to the
// sizes instead. Otherwise every size after the first gets its rounded proportion of the room, or
// an even share, with MinimumCellSide as the least, and the first size takes the rest less one
// pixel. For example, room 300 and 4 columns with no proportions give 75, 75, 75, and 300-225-1=74
// for the first.
void TQorGrid::Adjust(std::vector<int>& sizes, const std::vector<double>& proportions, int client, bool fit,
                      bool horizontal)
{
    const int count = static_cast<int>(sizes.size());
    const int lines = Lines(count);
    // Nothing to do when the sizes already fill the room.
    if (count == 0 || client - lines == Sum(sizes))
        return;
    if (fit) {
        horizontal ? resize(lines + Sum(sizes), height()) : resize(width(), lines + Sum(sizes));
        return;
    }
    const int room = client - lines;
    const bool proportional = proportions.size() == sizes.size();
    int others = 0;
    for (int i = 1; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const int size = proportional ? Truncate(room * proportions[index] + 0.5) : room / count;
        sizes[index] = std::max(MinimumCellSide, size);
        others += sizes[index];
    }
    sizes[0] = room - others - 1;
    // When the rest is too small, the first size takes the minimum and the control grows to hold
    // everything.
    if (sizes[0] < MinimumCellSide) {
        sizes[0] = MinimumCellSide;
        const int grown = lines + others + MinimumCellSide + 1;
        horizontal ? resize(grown, height()) : resize(width(), grown);
    }
}

// Scales every size by room over the current sum. For example, 50 and 50 in a room of 150 give
// 1.5: the second becomes 75 and the first 150-75-1=74.
void TQorGrid::Expand(std::vector<int>& sizes, int client, bool horizontal)
{
    const int count = static_cast<int>(sizes.size());
    const int lines = Lines(count);
    const int sum = Sum(sizes);
    // A zero sum would divide by zero, so nothing is scaled then.
    if (count == 0 || sum == 0 || client - lines == sum)
        return;
    const double scale = static_cast<double>(client - lines) / sum;
    int others = 0;
    for (int i = 1; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        sizes[index] = std::max(MinimumCellSide, Truncate(sizes[index] * scale));
        others += sizes[index];
    }
    sizes[0] = client - lines - others - 1;
    if (sizes[0] < MinimumCellSide) {
        sizes[0] = MinimumCellSide;
        const int grown = lines + others + MinimumCellSide + 1;
        horizontal ? resize(grown, height()) : resize(width(), grown);
    }
}

template <typename Layout>
void TQorGrid::LayOutOnce(Layout layout)
{
    // Growing the control resizes it, which would lay out again inside this one.
    if (!autoSize_ || layingOut_)
        return;
    layingOut_ = true;
    layout();
    layingOut_ = false;
    update();
}

void TQorGrid::AdjustColWidths(bool fitControl)
{
    LayOutOnce([&] { Adjust(colWidths_, colProportions_, width(), fitControl, true); });
}

void TQorGrid::AdjustRowHeights(bool fitControl)
{
    LayOutOnce([&] { Adjust(rowHeights_, rowProportions_, height(), fitControl, false); });
}

void TQorGrid::ExpandColWidths()
{
    LayOutOnce([this] { Expand(colWidths_, width(), true); });
}

void TQorGrid::ExpandRowHeights()
{
    LayOutOnce([this] { Expand(rowHeights_, height(), false); });
}

// Each width's share of the room: 60 in a room of 300 gives 0.2, and every share is 0 when there
// is no room.
void TQorGrid::StoreColProportions()
{
    const int room = width() - ColCount() * gridLineWidth_;
    colProportions_.clear();
    for (int w : colWidths_)
        colProportions_.push_back(room > 0 ? static_cast<double>(w) / room : 0);
}

void TQorGrid::StoreRowProportions()
{
    const int room = height() - RowCount() * gridLineWidth_;
    rowProportions_.clear();
    for (int h : rowHeights_)
        rowProportions_.push_back(room > 0 ? static_cast<double>(h) / room : 0);
}

void TQorGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // During a resizer drag the sizes follow the shares stored at its start; any other resize
    // scales the current sizes.
    if (resizing_) {
        AdjustColWidths(false);
        AdjustRowHeights(false);
    } else {
        ExpandRowHeights();
        ExpandColWidths();
    }
}
