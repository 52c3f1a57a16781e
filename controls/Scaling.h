// Scaling a window drawn for an 800-pixel screen to the screen it runs on.
#pragma once

class QWidget;

// Multiplies the geometry of `widget` and of every widget inside it by
// numerator / denominator, and the pixel size of every font set on them.
// A top-level window keeps its place and scales its size only.
void ScaleWidget(QWidget* widget, int numerator, int denominator);

// Scales `window` by screen width / 800 when the screen is not 800 pixels wide.
void ScaleToScreen(QWidget* window);

// A length of the 800-pixel design on the screen the program runs on.
int ScaledLength(int length);
