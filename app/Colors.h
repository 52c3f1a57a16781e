// The colours the window descriptions give, set through palettes (style
// sheets would cost every widget a restyle at start-up).
#pragma once

#include <QColor>

class QWidget;

// The system's dark blue (0x9B0000 stored blue-green-red).
inline const QColor DarkBlue{0, 0, 0x9B};
inline const QColor StatusGreen{0, 0x80, 0};

void SetTextColor(QWidget& widget, const QColor& color);
// Fills the widget's background with `color`.
void SetBackground(QWidget& widget, const QColor& color);
