// The texts of the map grid's dialogs in the program's language, as the
// name=value lines that the grid and its references take.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Interface text `number` of the current language.
using TTextSource = std::function<QString(int number)>;

// For the grid's MsgStrings: the value dialog.
QStringList ValueDialogLines(const TTextSource& text);
// For a reference's MsgStrings: the breakpoint dialog.
QStringList BreakpointDialogLines(const TTextSource& text);
