/*
 * Converts between a rectangular block of numbers and tab-separated text, one line per row.
 * BlockToText writes 12 significant digits per cell. TextToBlock normalises line endings, reads
 * each cell with either decimal separator, and rejects the whole text at the first bad cell or at
 * a row of a different width.
 */
#include "tools/maps/MapClipboard.h"

#include <QLocale>
#include <QStringList>

namespace {
// A decimal point or a decimal comma, as spreadsheets of any language give them.
bool CellNumber(QString cell, double& value)
{
    bool ok = false;
    // The comma is turned into a point before the C locale parses the cell, so "1,5" and "1.5"
    // both give 1.5. A thousands separator breaks this: "1,234.5" becomes "1.234.5" and fails.
    value = QLocale::c().toDouble(cell.replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok;
}
} // namespace

QString BlockToText(const TCellBlock& block)
{
    QStringList lines;
    for (const std::vector<double>& row : block) {
        QStringList cells;
        for (double value : row)
            cells << QString::number(value, 'g', 12);
        lines << cells.join(QLatin1Char('\t'));
    }
    // Ends the last row with a line break, as spreadsheets do.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TCellBlock TextToBlock(const QString& text, QString& bad)
{
    bad.clear();
    QString plain = text;
    // "\r\n" is replaced first so it does not turn into two breaks; a lone '\r' becomes a break
    // too.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Spreadsheets end the last row with a line break too.
    while (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    TCellBlock block;
    // Empty text gives one empty line whose single empty cell fails to parse. The result is then
    // an empty block, with `bad` empty as well.
    const QStringList lines = plain.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        std::vector<double> row;
        for (const QString& cell : line.split(QLatin1Char('\t'))) {
            double value = 0;
            if (!CellNumber(cell.trimmed(), value)) {
                bad = cell.trimmed();
                return {};
            }
            row.push_back(value);
        }
        // Every row must have as many cells as the first one. Otherwise `bad` holds the whole
        // offending line instead of a single cell.
        if (!block.empty() && row.size() != block.front().size()) {
            bad = line;
            return {};
        }
        block.push_back(std::move(row));
    }
    return block;
}
