/*
 * Returns the text after "name=" in the first line that starts with it, and the fallback
 * otherwise.
 */
#include "controls/map/MsgStrings.h"

QString MsgValue(const QStringList& lines, const QString& name, const QString& fallback)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return fallback;
}
