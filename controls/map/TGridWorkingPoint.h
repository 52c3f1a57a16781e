// The map grid's live marker: where two live values put the engine on the
// map, and whether the breakpoints nearest to it are highlighted.
#pragma once

#include "controls/TParameterLink.h"

#include <QColor>
#include <QPixmap>

class TQorGrid;
class TQorPacketData;

class TGridWorkingPoint {
public:
    explicit TGridWorkingPoint(TQorGrid* grid);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    QColor Color() const { return color_; }
    void SetColor(QColor color);
    // The marker's radius in pixels.
    int Dimension() const { return dimension_; }
    void SetDimension(int radius);
    bool ShowActiveRef() const { return showActiveRef_; }
    void SetShowActiveRef(bool on);
    QColor ActiveRefColor() const { return activeRefColor_; }
    void SetActiveRefColor(QColor color);
    bool CustomDrawing() const { return customDrawing_; }
    void SetCustomDrawing(bool on);
    const QPixmap& Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& glyph);
    // The live value along the columns; the grid hears of its changes.
    TQorPacketData* HorizontalPosition() const;
    void SetHorizontalPosition(TQorPacketData* value);
    // The live value along the rows.
    TQorPacketData* VerticalPosition() const;
    void SetVerticalPosition(TQorPacketData* value);

    // Live data moves the marker only when this holds.
    bool Follows() const { return enabled_ && (visible_ || showActiveRef_); }

private:
    TQorGrid* grid_;
    TParameterLink horizontal_;
    TParameterLink vertical_;
    bool enabled_ = false;
    bool visible_ = false;
    QColor color_ = Qt::red;
    int dimension_ = 10;
    bool showActiveRef_ = false;
    QColor activeRefColor_ = Qt::yellow;
    bool customDrawing_ = false;
    QPixmap glyph_;
};
