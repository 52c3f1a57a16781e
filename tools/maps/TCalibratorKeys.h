// The keys and clicks a calibrator edits a map grid with, on top of the
// grid's own: a typed number goes into the current cell, Enter on a block
// opens the block dialog, + and - step the selection by one count (Shift:
// ten), Ctrl+C and Ctrl+V copy and paste a block as tab-separated text,
// Ctrl+A selects every cell, a click on a header selects its column or row
// (the corner: every cell). Every write goes through the history, so it can
// be undone.
#pragma once

#include "tools/maps/MapClipboard.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class QKeyEvent;
class QMouseEvent;
class TMapHistory;
class TMapItem;
class TQorGrid;

// What the window decides for the grid's edits.
class IMapEditing {
public:
    virtual ~IMapEditing() = default;
    // False, after telling the user why, when nothing may be written now.
    virtual bool MayWrite() = 0;
    // The clipboard's text is not a block of numbers; `bad` the first cell that is not one.
    virtual void PasteRefused(const QString& bad) = 0;
    // The ECU did not take every value of an edit.
    virtual void WriteFailed() = 0;
    // The item was not read from the ECU: what memory holds is not the ECU's, so nothing is written.
    virtual void NotRead(const QString& item) = 0;
};

class TCalibratorKeys : public QObject {
    Q_OBJECT
public:
    static constexpr double ShiftStep = 10;

    // Installs itself on `grid`, whose values are item `itemIndex` of `history`.
    TCalibratorKeys(TQorGrid* grid, TMapItem& item, std::size_t itemIndex, TMapHistory& history,
                    IMapEditing& editing);

    // Adds `counts` to every selected cell.
    void StepSelection(double counts);
    // The selected block to the clipboard.
    void CopySelection() const;
    // The clipboard's block from the selection's top left cell; a single
    // value fills the whole selection. Cells beyond the map are left out.
    void Paste(const QString& text);
    void SelectAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False, after telling the user why, when the link is down or the item was not read.
    bool MayWrite();
    bool KeyPress(QKeyEvent* event);
    bool MousePress(QMouseEvent* event);
    // The selection in map rows and columns.
    QRect MapSelection() const;
    void Write(const std::vector<double>& values);

    TQorGrid* grid_;
    TMapItem& item_;
    std::size_t itemIndex_;
    TMapHistory& history_;
    IMapEditing& editing_;
};
