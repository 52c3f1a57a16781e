/*
 * Holds the live marker's settings, and each setter repaints the grid. The two position links pass
 * every message from their live values to the grid's Perform. There, WM_DATACHANGED reads both
 * positions and moves the marker. The setters here only change what the links point at.
 */
#include "controls/map/TGridWorkingPoint.h"

#include "controls/map/TQorGrid.h"
#include "params/TQorPacketData.h"

TGridWorkingPoint::TGridWorkingPoint(TQorGrid* grid)
    : grid_(grid), horizontal_([grid](unsigned msg, WPARAM w, LPARAM l) { grid->Perform(msg, w, l); }),
      vertical_([grid](unsigned msg, WPARAM w, LPARAM l) { grid->Perform(msg, w, l); })
{
}

void TGridWorkingPoint::SetEnabled(bool on)
{
    enabled_ = on;
    grid_->update();
}

void TGridWorkingPoint::SetVisible(bool on)
{
    visible_ = on;
    grid_->update();
}

void TGridWorkingPoint::SetColor(QColor color)
{
    color_ = color;
    grid_->update();
}

void TGridWorkingPoint::SetDimension(int radius)
{
    dimension_ = radius;
    grid_->update();
}

void TGridWorkingPoint::SetShowActiveRef(bool on)
{
    showActiveRef_ = on;
    grid_->update();
}

void TGridWorkingPoint::SetActiveRefColor(QColor color)
{
    activeRefColor_ = color;
    grid_->update();
}

void TGridWorkingPoint::SetCustomDrawing(bool on)
{
    customDrawing_ = on;
    grid_->update();
}

void TGridWorkingPoint::SetGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    grid_->update();
}

TQorPacketData* TGridWorkingPoint::HorizontalPosition() const
{
    return static_cast<TQorPacketData*>(horizontal_.Target());
}

void TGridWorkingPoint::SetHorizontalPosition(TQorPacketData* value)
{
    horizontal_.SetTarget(value);
    grid_->update();
}

TQorPacketData* TGridWorkingPoint::VerticalPosition() const
{
    return static_cast<TQorPacketData*>(vertical_.Target());
}

void TGridWorkingPoint::SetVerticalPosition(TQorPacketData* value)
{
    vertical_.SetTarget(value);
    grid_->update();
}
