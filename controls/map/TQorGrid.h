// The map grid: one cell per value of a device map, a header row and a
// header column with its breakpoints or fixed texts, a live working-point
// marker, and dialogs that set, shift or scale a block of cells and edit
// the breakpoints. Columns and rows fill the control.
#pragma once

#include "controls/TChainLinks.h"
#include "controls/TChildLabel.h"
#include "controls/map/TGridReference.h"
#include "controls/map/TGridWorkingPoint.h"
#include "controls/TParameterLink.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class TFormModMappa;
class TQorMatrix;
class TResizer;

enum ModifyMode { mmAbsolute = 0, mmRelative = 1, mmPercentage = 2 };

class TQorGrid : public QWidget, public IMessageTarget, public TChainLinks {
    Q_OBJECT
public:
    static constexpr int DefaultColWidth = 64;
    static constexpr int DefaultRowHeight = 24;
    // Below this a column or row is never squeezed.
    static constexpr int MinimumCellSide = 5;

    explicit TQorGrid(QWidget* parent = nullptr);
    ~TQorGrid() override;

    TQorMatrix* Data() const;
    // Leaves the old map's observer list, joins the new one's, then Refresh().
    void SetMatrix(TQorMatrix* matrix);
    const std::string& DataFormat() const { return dataFormat_; }
    void SetDataFormat(const std::string& picture);
    TGridReference& ColReferences() { return colRefs_; }
    TGridReference& RowReferences() { return rowRefs_; }
    TGridWorkingPoint& WorkingPoint() { return workingPoint_; }
    const QStringList& MsgStrings() const { return msgStrings_; }
    // Copies the lines and gives their texts to the value dialog.
    void SetMsgStrings(const QStringList& lines);
    QWidget* GetNextControl() const;
    QWidget* GetPrevControl() const;
    bool ArrowMoveFocus() const { return arrowMoveFocus_; }
    void SetArrowMoveFocus(bool on) { arrowMoveFocus_ = on; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TResizer* Resizer() const { return resizer_; }

    // The grid itself.
    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    int ColWidth(int col) const { return colWidths_.at(static_cast<std::size_t>(col)); }
    int RowHeight(int row) const { return rowHeights_.at(static_cast<std::size_t>(row)); }
    // As the user changing a column width: the control follows the columns.
    void SetColWidth(int col, int width);
    void SetRowHeight(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);
    // Cell (col, row) from its left and top, the lines after it left out.
    QRect CellRect(int col, int row) const;
    // The cell under `p`; (-1, -1) outside every cell.
    QPoint CellAt(QPoint p) const;
    // Grid columns left to right, grid rows top to bottom.
    QRect Selection() const;
    // Selects the block of value cells from (col, row) to (col2, row2), current at the second.
    void SelectCells(int col, int row, int col2, int row2);
    QPoint CurrentCell() const { return current_; }
    // In-place editing: Enter, F2, a typed character or a double-click edit
    // the current cell in the grid itself instead of opening the value dialog.
    bool Editing() const { return editing_; }
    void SetEditing(bool on);
    // The open in-place editor, or none.
    QLineEdit* InplaceEditor() const { return editor_; }
    // The text the in-place editor starts with; empty when the cell cannot be read.
    QString GetEditText(int col, int row);
    // Writes the editor's text to the cell; a text that is not a number is ignored.
    void SetEditText(int col, int row, const QString& text);

    // The text of a cell as it is painted: what the map and its axes hold,
    // never asked of the ECU; "---" for a value that has not been read.
    QString CellText(int col, int row) const;
    // What a cell becomes when `value` is applied to its `old` value in `mode`.
    static double ModifiedValue(double old, double value, ModifyMode mode);

    void Refresh();
    QString FormatDataNumber(double value, const std::string& picture) const;

    // Index 1 the position along the columns, any other along the rows.
    void SetCursorPosition(int index, double value);
    void CalcolaCoordinateWorkPoint();
    QPoint MarkerPoint() const { return marker_; }
    QRect MarkerBox() const;
    int ActiveCol() const { return activeCol_; }
    int ActiveRow() const { return activeRow_; }

    // Applies `value` to every selected cell; false when a write failed, which
    // is reported, and then the cells show what the ECU holds.
    bool ModificaValoriMappa(double value, ModifyMode mode);
    void EditValoriMappa();
    // The focus starts on breakpoint `focused`.
    void EditRiferimentiMappa(bool columns, int focused = 0);
    void InitModifyDialog();
    TFormModMappa* ModifyDialog() const { return modifyDialog_; }

    // Layout.
    void AdjustColWidths(bool fitControl);
    void AdjustRowHeights(bool fitControl);
    void ExpandColWidths();
    void ExpandRowHeights();
    void StoreColProportions();
    void StoreRowProportions();
    void DeleteColProportions() { colProportions_.clear(); }
    void DeleteRowProportions() { rowProportions_.clear(); }

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

    // How a value cell looks when it is not selected: its background, and a
    // mark in its corner. Asked with the map's row and column at every paint.
    struct TCellLook {
        QColor background;
        bool marked = false;
    };
    using TCellLooks = std::function<void(int row, int col, TCellLook& look)>;
    void SetCellLooks(TCellLooks looks);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TAxisPlace {
        int index = 0;
        int pixel = 0;
    };

    void SetGridShape(int cols, int rows, int fixedCols, int fixedRows);
    void SizeChanged();
    void WMDataChanged(WPARAM wParam);
    void WMChangeDataDim(int cols, int rows);
    void DrawCell(QPainter& painter, int col, int row);
    void DrawMarker(QPainter& painter) const;
    // The active breakpoint and the marker's pixel along one axis.
    TAxisPlace PlaceOnAxis(const TGridReference& reference, double x, int activeIndex, bool horizontal) const;
    int ActiveIndex(const TGridReference& reference, double x) const;
    // The breakpoints the reference's axis holds, never asked of the ECU;
    // none while any of them is unknown.
    std::vector<double> HeldBreakpoints(const TGridReference& reference) const;
    bool ReadCell(int row, int col, double& value) const;
    void MoveCurrent(int col, int row, bool extend);
    void OpenEditor(const QString& typed);
    // Writes the text when `write`, then removes the editor; the grid takes
    // the focus back when `refocus`.
    void CloseEditor(bool write, bool refocus);
    // Grid lines after `count` columns (or rows).
    int Lines(int count) const;
    // Widths (or heights) fitted to `client`; the control grows when column 0 cannot.
    void Adjust(std::vector<int>& sizes, const std::vector<double>& proportions, int client, bool fit,
                bool horizontal);
    void Expand(std::vector<int>& sizes, int client, bool horizontal);
    // Runs `layout` when the grid sizes itself and is not laying out already, then repaints.
    template <typename Layout>
    void LayOutOnce(Layout layout);

    TParameterLink matrix_;
    std::string dataFormat_;
    TGridReference colRefs_;
    TGridReference rowRefs_;
    TGridWorkingPoint workingPoint_;
    QStringList msgStrings_;
    bool arrowMoveFocus_ = true;
    bool autoSize_ = true;
    TAlignment alignment_ = taCenter;
    TResizer* resizer_;
    TFormModMappa* modifyDialog_ = nullptr;

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 0;
    int fixedRows_ = 0;
    int gridLineWidth_ = 1;
    QPoint anchor_{1, 1};
    QPoint current_{1, 1};

    double x_ = 0;
    double y_ = 0;
    std::optional<double> lastX_;
    std::optional<double> lastY_;
    int unchanged_ = 0;
    QPoint marker_;
    int activeCol_ = 0;
    int activeRow_ = 0;

    std::vector<double> colProportions_;
    std::vector<double> rowProportions_;
    bool editing_ = false;
    QLineEdit* editor_ = nullptr;
    QPoint editedCell_;
    bool resizing_ = false;
    bool layingOut_ = false;
    TCellLooks cellLooks_;
};
