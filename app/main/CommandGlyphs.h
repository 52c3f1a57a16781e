// The pictures on the main window's command buttons, drawn by the program.
#pragma once

#include <QPixmap>

enum class TCommandGlyph { Configuration, Save, Load, Program, Exit };

QPixmap CommandGlyph(TCommandGlyph glyph, int size);
