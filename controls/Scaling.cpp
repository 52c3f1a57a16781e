/*
 * Scales a window laid out for 800 x 600 to the screen. ScreenScale picks the ratio, and
 * ScaleWidget walks the widget tree multiplying geometry and fonts, recording the accumulated
 * factor in a dynamic property. WindowScale reads that property back up the parent chain, and
 * TScaledStyle uses it to enlarge the indicators, combo arrows and focus rings that the base style
 * draws at a fixed size. TDesignCentring shifts an area's children so that the scaled design stays
 * centred as the area is resized. The scale is read from ScreenSize on each call.
 */
#include "controls/Scaling.h"

#include "controls/TChildLabel.h"
#include "controls/TDeferredIconEngine.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The scale ScaleWidget gave a widget, kept on the widget itself.
constexpr const char* ScaleProperty = "vqpDesignScale";

// A pixel-sized font is scaled with MulDiv and kept at least 1 pixel high; a point-sized font is
// scaled as a real number.
void ScaleFont(QWidget* widget, int numerator, int denominator)
{
    QFont font = widget->font();
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, MulDiv(font.pixelSize(), numerator, denominator)));
    else
        font.setPointSizeF(font.pointSizeF() * numerator / denominator);
    widget->setFont(font);
}

QRect Scaled(const QRect& r, int numerator, int denominator)
{
    return {MulDiv(r.x(), numerator, denominator), MulDiv(r.y(), numerator, denominator),
            MulDiv(r.width(), numerator, denominator), MulDiv(r.height(), numerator, denominator)};
}

void ScaleTree(QWidget* widget, int numerator, int denominator)
{
    if (widget->isWindow())
        widget->resize(MulDiv(widget->width(), numerator, denominator),
                       MulDiv(widget->height(), numerator, denominator));
    else
        widget->setGeometry(Scaled(widget->geometry(), numerator, denominator));
    // Inherited fonts follow their parent's; only a font set here is scaled.
    if (widget->testAttribute(Qt::WA_SetFont))
        ScaleFont(widget, numerator, denominator);
    // Direct children only, each recursing; child windows such as dialogs are left to be scaled on
    // their own.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            ScaleTree(child, numerator, denominator);
}

// Fonts do not grow exactly in step with the geometry, nor are they the
// design's own faces: a one-line label whose text needs a few pixels more
// gets them, as far as its parent allows.
void WidenClippedLabels(QWidget& window)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Skips labels of another window, wrapping labels, empty labels and labels without a
        // parent.
        if (label->window() != window.window() || label->wordWrap() || label->text().isEmpty() ||
            !label->parentWidget())
            continue;
        // For example, a hint of 130 on a 120-wide label leaves 10 pixels missing.
        const int missing = label->sizeHint().width() - label->width();
        if (missing <= 0)
            continue;
        const int parentWidth = label->parentWidget()->width();
        // Never wider than the parent, so the clamp range below is never empty.
        const int width = std::min(label->width() + missing, parentWidth);
        // A centred label grows equally on both sides (120 to 130 moves it 5 pixels left); any
        // other label grows to the right.
        int left = label->alignment() & Qt::AlignHCenter ? label->x() - (width - label->width()) / 2 : label->x();
        left = std::clamp(left, 0, parentWidth - width);
        label->setGeometry(left, label->y(), width, label->height());
    }
}

// Moves the children of its area sideways so that the scaled design stays
// in the middle of the area.
class TDesignCentring : public QObject {
public:
    // Parented to the area, so it is destroyed with it; it centres once immediately.
    TDesignCentring(QWidget& area, int designWidth) : QObject(&area), area_(area), designWidth_(designWidth)
    {
        area.installEventFilter(this);
        Centre();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &area_ && event->type() == QEvent::Resize)
            Centre();
        // Never consumes the event.
        return false;
    }

private:
    void Centre()
    {
        // For example, a 1000-wide area around a design scaled to 800 gives 100; an area narrower
        // than the design gives 0, not a negative offset.
        const int offset = std::max(0, (area_.width() - ScaledLength(designWidth_)) / 2);
        // applied_ holds the offset already added, so only the difference moves the children:
        // going from 100 to 60 moves them 40 pixels left.
        const int shift = offset - applied_;
        if (shift == 0)
            return;
        applied_ = offset;
        for (QWidget* child : area_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const auto* caption = qobject_cast<const TChildLabel*>(child);
            // A caption with an owner is skipped because it re-places itself when its owner moves;
            // moving it here as well would shift it twice.
            if (child->isWindow() || (caption && caption->Owner()))
                continue;
            child->move(child->x() + shift, child->y());
        }
    }

    QWidget& area_;
    int designWidth_;
    int applied_ = 0;
};

void DrawDownArrow(QPainter& painter, const QRect& box, const QColor& colour, double scale)
{
    // The arrow is 60 % of the box's width, at most 8 design pixels times the scale, and half as
    // high as it is wide.
    const double width = std::min(box.width() * 0.6, 8.0 * scale);
    const double height = width / 2;
    const QPointF centre = QRectF(box).center();
    const QPointF corners[] = {{centre.x() - width / 2, centre.y() - height / 2},
                               {centre.x() + width / 2, centre.y() - height / 2},
                               {centre.x(), centre.y() + height / 2}};
    // save and restore hand the painter back with the caller's hints, pen and brush.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(corners, 3);
    painter.restore();
}

} // namespace

TScale ScreenScale(TScreenSize screen)
{
    // An unknown or empty screen leaves everything at 1 / 1.
    if (screen.width <= 0 || screen.height <= 0)
        return {1, 1};
    // width / 800 <= height / 600, compared without rounding.
    if (static_cast<long long>(screen.width) * DesignScreenHeight <=
        static_cast<long long>(screen.height) * DesignScreenWidth)
        return {screen.width, DesignScreenWidth};
    return {screen.height, DesignScreenHeight};
}

TScale ScreenScale()
{
    return ScreenScale(ScreenSize());
}

void ScaleWidget(QWidget* widget, int numerator, int denominator)
{
    // With no widget, an invalid scale or a scale of 1, nothing changes and the property is left
    // alone.
    if (!widget || numerator <= 0 || denominator <= 0 || numerator == denominator)
        return;
    // Read before ScaleTree, because ScaleFont's setFont sets WA_SetFont and would hide that the
    // font was inherited.
    const bool inheritsFont = !widget->testAttribute(Qt::WA_SetFont);
    ScaleTree(widget, numerator, denominator);
    // The font the tree starts from is scaled even when inherited, so that
    // every inheriting control inside follows it.
    if (inheritsFont)
        ScaleFont(widget, numerator, denominator);
    const QVariant before = widget->property(ScaleProperty);
    // Factors multiply, so scaling by 2 and then by 3 / 2 records 3.0.
    widget->setProperty(ScaleProperty, (before.isValid() ? before.toDouble() : 1.0) * numerator / denominator);
}

void ScaleToScreen(QWidget* window)
{
    const TScale scale = ScreenScale();
    ScaleWidget(window, scale.numerator, scale.denominator);
    if (window)
        WidenClippedLabels(*window);
}

int ScaledLength(int length)
{
    const TScale scale = ScreenScale();
    return MulDiv(length, scale.numerator, scale.denominator);
}

double WindowScale(const QWidget* widget)
{
    // A window of its own, such as a dialog, has a scale of its own.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        const QVariant scale = widget->property(ScaleProperty);
        if (scale.isValid())
            return scale.toDouble();
    }
    return 1.0;
}

int ScaledPixels(const QWidget* widget, int pixels)
{
    // For example, 1 pixel at scale 1.6 rounds to 2, while at 0.4 it rounds to 0 and is raised to
    // 1.
    return std::max(1, static_cast<int>(std::lround(pixels * WindowScale(widget))));
}

void CentreDesign(QWidget& area, int designWidth)
{
    // The centring object is owned by `area` and lives as long as it.
    new TDesignCentring(area, designWidth);
}

int TScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    // Only the check-box and radio sizes and spacings grow; every other metric stays the base
    // style's.
    case PM_RadioButtonLabelSpacing: return ScaledPixels(widget, base);
    default: return base;
    }
}

QRect TScaledStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    const double scale = WindowScale(widget);
    // Only a combo box's arrow and edit field change, and only on a window scaled up.
    if (control != CC_ComboBox || scale <= 1.0 || (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField))
        return rect;
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
    // The arrow's width comes from the base style, so the widening does not build on itself. For
    // example, a 20-pixel arrow at scale 1.5 grows by 10 pixels, and the edit field loses those
    // same 10 pixels so the two still meet.
    const int wider = static_cast<int>(std::lround(arrow.width() * (scale - 1.0)));
    // In right-to-left the arrow sits on the left, so it grows to the right and the field shrinks
    // from its left edge.
    const bool leftToRight = option->direction != Qt::RightToLeft;
    if (sub == SC_ComboBoxArrow)
        return leftToRight ? rect.adjusted(-wider, 0, 0, 0) : rect.adjusted(0, 0, wider, 0);
    return leftToRight ? rect.adjusted(0, 0, -wider, 0) : rect.adjusted(wider, 0, 0, 0);
}

void TScaledStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    const double scale = WindowScale(widget);
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || scale <= 1.0 || !combo || !(combo->subControls & SC_ComboBoxArrow)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The base style draws its arrow at a fixed size; this one grows with the window.
    QStyleOptionComboBox withoutArrow = *combo;
    // The base style draws the frame and field without its own fixed-size arrow.
    withoutArrow.subControls &= ~SC_ComboBoxArrow;
    QProxyStyle::drawComplexControl(control, &withoutArrow, painter, widget);
    // Uses this style's own subControlRect, so the arrow fills the widened box.
    const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget);
    DrawDownArrow(*painter, arrow, option->palette.color(QPalette::ButtonText), scale);
}

void TScaledStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // At scale 2 the ring is 2 pixels wide; at 1.4, lround gives 1 and only the base ring is
    // drawn.
    const int ring = ScaledPixels(widget, 1);
    if (element != PE_FrameFocusRect || ring <= 1)
        return;
    // The base style's ring is one pixel whatever the scale.
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), ring));
    painter->setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the wide ring stays inside option->rect.
    const double inset = ring / 2.0;
    painter->drawRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

QIcon TScaledStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The option and widget may be gone by the first drawing, the style too; these icons need neither.
    return QIcon(new TDeferredIconEngine([base = QPointer<QStyle>(baseStyle()), icon] {
        return (base ? base.data() : QApplication::style())->standardIcon(icon);
    }));
}
