// Scaling a window drawn for an 800 x 600 screen to the screen it runs on.
#pragma once

#include "platform/Screen.h"

#include <QProxyStyle>

class QWidget;

// numerator / denominator.
struct TScale {
    int numerator;
    int denominator;
    bool operator==(const TScale&) const = default;
};

// The largest scale at which the whole 800 x 600 design fits `screen`: the
// smaller of width / 800 and height / 600.
TScale ScreenScale(TScreenSize screen);
// ScreenScale of the screen the program runs on.
TScale ScreenScale();

// Multiplies the geometry of `widget` and of every widget inside it by
// numerator / denominator, and the pixel size of every font set on them.
// A top-level window keeps its place and scales its size only. The widget
// remembers the scale for the style (WindowScale).
void ScaleWidget(QWidget* widget, int numerator, int denominator);

// Scales `window` by ScreenScale() unless that is 1; then widens each
// one-line label whose text needs a few pixels more than it has.
void ScaleToScreen(QWidget* window);

// A length of the 800 x 600 design on the screen the program runs on.
int ScaledLength(int length);

// The scale given to `widget` or to the nearest widget around it; 1 when none.
double WindowScale(const QWidget* widget);
// `pixels` of the design inside `widget`, scaled with it; at least 1.
int ScaledPixels(const QWidget* widget, int pixels);

// Keeps the children of `area`, placed for the design `designWidth` wide,
// centred in whatever width the area gets wider than the scaled design.
// Caption labels are left alone: they follow their controls.
void CentreDesign(QWidget& area, int designWidth);

// Draws the check-box and radio indicators, the combo-box arrows and the
// focus frames of a scaled window at its scale, as its fonts are.
class TScaledStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    // The overflow arrows of menu and tool bars are made when first drawn: every menu bar asks for
    // one when it is made, and reading the style's icon files loads every picture format plug-in.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};
