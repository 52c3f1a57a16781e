/*
 * Draws the command-button pictures at run time. CommandGlyph makes a transparent square pixmap of
 * the size asked for and scales its painter so that a 32-unit grid fills it. Draw then traces the
 * chosen picture on that grid with antialiased strokes.
 */
#include "app/main/CommandGlyphs.h"

#include "app/Colors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Each picture is drawn on a 32 x 32 grid and scaled to the size asked for.
void Draw(QPainter& p, TCommandGlyph glyph)
{
    // The dark-blue pen is the default for every picture; each case sets its own brush, and Exit
    // swaps in a thicker red pen.
    p.setPen(QPen(DarkBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (glyph) {
    case TCommandGlyph::Configuration:
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
        for (int y : {10, 16, 22})
            p.drawLine(QPointF(10, y), QPointF(22, y));
        break;
    case TCommandGlyph::Save: {
        QPainterPath disk;
        disk.moveTo(4, 4);
        disk.lineTo(24, 4);
        disk.lineTo(28, 8);
        disk.lineTo(28, 28);
        disk.lineTo(4, 28);
        disk.closeSubpath();
        p.setBrush(QColor(0x40, 0x60, 0xc0));
        p.drawPath(disk);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 13, 8));
        p.drawRect(QRectF(8, 17, 16, 11));
        break;
    }
    case TCommandGlyph::Load: {
        QPainterPath folder;
        folder.moveTo(3, 8);
        folder.lineTo(12, 8);
        folder.lineTo(15, 11);
        folder.lineTo(29, 11);
        folder.lineTo(29, 27);
        folder.lineTo(3, 27);
        folder.closeSubpath();
        p.setBrush(QColor(0xf0, 0xc0, 0x40));
        p.drawPath(folder);
        break;
    }
    case TCommandGlyph::Program:
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawRect(QRectF(8, 8, 16, 16));
        // Three pins on each side at 11, 16 and 21, running from the edge of the grid to the
        // 8-to-24 body.
        for (int at : {11, 16, 21}) {
            p.drawLine(QPointF(at, 3), QPointF(at, 8));
            p.drawLine(QPointF(at, 24), QPointF(at, 29));
            p.drawLine(QPointF(3, at), QPointF(8, at));
            p.drawLine(QPointF(24, at), QPointF(29, at));
        }
        break;
    case TCommandGlyph::Exit:
        p.setPen(QPen(Qt::red, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    }
}

} // namespace

QPixmap CommandGlyph(TCommandGlyph glyph, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap's content is uninitialised, so it is cleared to show only the strokes.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen scales as well: at size 28 the factor is 0.875, so grid point 32 lands at 28 and a
    // 2-unit pen draws 1.75 pixels.
    painter.scale(size / 32.0, size / 32.0);
    Draw(painter, glyph);
    return pixmap;
}
