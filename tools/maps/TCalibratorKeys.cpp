/*
 * Event filter on a map grid that turns keys and header clicks into edits of one map item. Each
 * edit copies the item's held values, changes the selected cells through the item's Clamp, and
 * hands the whole vector to the history under the item's index. The grid is then repainted. Before
 * any edit, MayWrite asks the window for permission and refuses items whose parameter is ReadOnly.
 * Grid selections include the fixed header rows and columns, so they are shifted into map
 * coordinates first.
 */
#include "tools/maps/TCalibratorKeys.h"

#include "controls/map/TQorGrid.h"
#include "params/TQorArrayData.h"
#include "tools/maps/TMapHistory.h"
#include "tools/maps/TMapItem.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TCalibratorKeys::TCalibratorKeys(TQorGrid* grid, TMapItem& item, std::size_t itemIndex, TMapHistory& history,
                                 IMapEditing& editing)
    : QObject(grid), grid_(grid), item_(item), itemIndex_(itemIndex), history_(history), editing_(editing)
{
    grid_->SetEditing(true);
    grid_->installEventFilter(this);
}

bool TCalibratorKeys::MayWrite()
{
    if (!editing_.MayWrite())
        return false;
    if (!item_.Parameter()->ReadOnly())
        return true;
    // A ReadOnly parameter is reported through NotRead with the item's name, and nothing is
    // written.
    editing_.NotRead(item_.Name());
    return false;
}

QRect TCalibratorKeys::MapSelection() const
{
    // With one fixed row and one fixed column, grid cell (column 3, row 2) is map cell (2, 1).
    return grid_->Selection().translated(-grid_->FixedCols(), -grid_->FixedRows());
}

void TCalibratorKeys::Write(const std::vector<double>& values)
{
    // A false result from Apply is reported as a failed write. The grid is repainted in either
    // case to show what the values now are.
    if (!history_.Apply(itemIndex_, values))
        editing_.WriteFailed();
    grid_->update();
}

void TCalibratorKeys::StepSelection(double counts)
{
    if (!MayWrite())
        return;
    std::vector<double> values = item_.Held();
    const QRect selection = MapSelection();
    for (int row = selection.top(); row <= selection.bottom(); ++row)
        for (int col = selection.left(); col <= selection.right(); ++col) {
            // Values are stored row by row: with 4 columns, map row 2, column 1 is index 2*4+1 =
            // 9.
            double& value = values[static_cast<std::size_t>(row * item_.Cols() + col)];
            // Clamp keeps each value within the item's range, so pressing + on a cell already at
            // the maximum leaves it unchanged.
            value = item_.Clamp(value + counts);
        }
    Write(values);
}

void TCalibratorKeys::CopySelection() const
{
    const std::vector<double> values = item_.Held();
    const QRect selection = MapSelection();
    TCellBlock block;
    for (int row = selection.top(); row <= selection.bottom(); ++row) {
        block.emplace_back();
        for (int col = selection.left(); col <= selection.right(); ++col)
            block.back().push_back(values[static_cast<std::size_t>(row * item_.Cols() + col)]);
    }
    QGuiApplication::clipboard()->setText(BlockToText(block));
}

void TCalibratorKeys::Paste(const QString& text)
{
    if (!MayWrite())
        return;
    QString bad;
    const TCellBlock block = TextToBlock(text, bad);
    if (block.empty()) {
        editing_.PasteRefused(bad);
        return;
    }
    QRect target = MapSelection();
    // A single copied value fills the whole selection. Any other block keeps its own size from the
    // selection's top-left cell: 2 rows by 3 columns pasted at map (row 1, column 4) covers rows
    // 1–2 and columns 4–6.
    const bool fill = block.size() == 1 && block.front().size() == 1;
    if (!fill)
        target.setSize(QSize(static_cast<int>(block.front().size()), static_cast<int>(block.size())));
    std::vector<double> values = item_.Held();
    // The bounds checks drop the pasted cells that fall beyond the map's last row or column.
    for (int row = target.top(); row <= target.bottom() && row < item_.Rows(); ++row)
        for (int col = target.left(); col <= target.right() && col < item_.Cols(); ++col) {
            const double pasted = fill ? block.front().front()
                                       : block[static_cast<std::size_t>(row - target.top())]
                                              [static_cast<std::size_t>(col - target.left())];
            values[static_cast<std::size_t>(row * item_.Cols() + col)] = item_.Clamp(pasted);
        }
    Write(values);
}

void TCalibratorKeys::SelectAll()
{
    // Selects from the first data cell to the last, giving columns before rows.
    grid_->SelectCells(grid_->FixedCols(), grid_->FixedRows(), grid_->ColCount() - 1, grid_->RowCount() - 1);
}

bool TCalibratorKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_) {
        if (event->type() == QEvent::KeyPress)
            return KeyPress(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonPress)
            return MousePress(static_cast<QMouseEvent*>(event));
        // A double-click is swallowed when writing is refused, so the grid starts no edit then.
        if (event->type() == QEvent::MouseButtonDblClick && !MayWrite())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TCalibratorKeys::KeyPress(QKeyEvent* event)
{
    // The keypad modifier is removed so that +, - and Enter on the numeric keypad act like the
    // main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Only Ctrl on its own takes the clipboard keys. Ctrl+Shift+C fails this test and is passed to
    // the grid by the next check.
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_C: CopySelection(); return true;
        case Qt::Key_V: Paste(QGuiApplication::clipboard()->text()); return true;
        case Qt::Key_A: SelectAll(); return true;
        default: return false;
        }
    }
    // Any other combination with Ctrl, Alt or Meta is passed to the grid unhandled.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Plus: StepSelection(shift ? ShiftStep : 1); return true;
    case Qt::Key_Minus: StepSelection(shift ? -ShiftStep : -1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!MayWrite())
            return true;
        // A block goes to the block dialog; a single cell is edited where it is.
        if (grid_->Selection().width() * grid_->Selection().height() > 1) {
            grid_->EditValoriMappa();
            return true;
        }
        // Returning false lets the grid edit the single cell itself.
        return false;
    // F2 reaches the grid only when writing is allowed.
    case Qt::Key_F2: return !MayWrite();
    default: break;
    }
    const QString typed = event->text();
    // A single printable character would start the grid's own cell edit. It is swallowed only when
    // writing is refused, and MayWrite is asked only for such a character.
    return typed.size() == 1 && typed[0].isPrint() && !MayWrite();
}

bool TCalibratorKeys::MousePress(QMouseEvent* event)
{
    const QPoint cell = grid_->CellAt(event->position().toPoint());
    // A header cell is one inside the fixed rows or fixed columns; negative coordinates never
    // count as a header.
    const bool headerRow = cell.y() >= 0 && cell.y() < grid_->FixedRows();
    const bool headerCol = cell.x() >= 0 && cell.x() < grid_->FixedCols();
    // Other buttons and clicks on data cells go to the grid's own handling.
    if (event->button() != Qt::LeftButton || (!headerRow && !headerCol))
        return false;
    grid_->setFocus(Qt::MouseFocusReason);
    const int lastCol = grid_->ColCount() - 1;
    const int lastRow = grid_->RowCount() - 1;
    // The corner cell is in both a header row and a header column, so it selects every cell.
    if (headerRow && headerCol)
        SelectAll();
    else if (headerRow)
        grid_->SelectCells(cell.x(), grid_->FixedRows(), cell.x(), lastRow);
    else
        grid_->SelectCells(grid_->FixedCols(), cell.y(), lastCol, cell.y());
    return true;
}
