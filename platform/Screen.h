// The screen the windows lay themselves out by, and the system beep. The GUI
// installs the desktop's own; tests install theirs.
#pragma once

#include <functional>

// Window descriptions are drawn for a screen this many pixels wide and high.
constexpr int DesignScreenWidth = 800;
constexpr int DesignScreenHeight = 600;

struct TScreenSize {
    int width;
    int height;
};

// The size of the screen's available area in device-independent pixels;
// 800 x 600 until a source is installed.
TScreenSize ScreenSize();
// Replaces the source of ScreenSize; an empty function puts back the default.
void SetScreenSizeSource(std::function<TScreenSize()> source);

// a * b / c rounded to the nearest integer (halves away from zero), computed
// without overflow; 0 when c is 0. The rounding that scaling a window uses.
int MulDiv(int a, int b, int c);

// Sounds the error beep (the one a refused entry gives).
void Beep();
// Replaces what Beep does; an empty function puts back the default (the
// terminal bell on standard error).
void SetBeepSink(std::function<void()> sink);
