#include "controls/Scaling.h"

#include "platform/Screen.h"

#include <QWidget>

#include <algorithm>

namespace {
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
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            ScaleTree(child, numerator, denominator);
}
} // namespace

void ScaleWidget(QWidget* widget, int numerator, int denominator)
{
    if (!widget || numerator <= 0 || denominator <= 0 || numerator == denominator)
        return;
    const bool inheritsFont = !widget->testAttribute(Qt::WA_SetFont);
    ScaleTree(widget, numerator, denominator);
    // The font the tree starts from is scaled even when inherited, so that
    // every inheriting control inside follows it.
    if (inheritsFont)
        ScaleFont(widget, numerator, denominator);
}

void ScaleToScreen(QWidget* window)
{
    const int width = ScreenSize().width;
    if (width != DesignScreenWidth)
        ScaleWidget(window, width, DesignScreenWidth);
}

int ScaledLength(int length)
{
    const int width = ScreenSize().width;
    return width == DesignScreenWidth ? length : MulDiv(length, width, DesignScreenWidth);
}
