// A block of cells as spreadsheets copy and paste it: a line per row, the
// cells of a row separated by tabs.
#pragma once

#include <QString>

#include <vector>

using TCellBlock = std::vector<std::vector<double>>;

QString BlockToText(const TCellBlock& block);

// The block a text holds. Empty, with the first cell that is not a number
// (or the line that breaks the block's shape) in `bad`, otherwise.
TCellBlock TextToBlock(const QString& text, QString& bad);
