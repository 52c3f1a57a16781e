// Texts kept as name=value lines, as the map grid and its references hold them.
#pragma once

#include <QString>
#include <QStringList>

// The value of the first line named `name`; `fallback` when there is none.
QString MsgValue(const QStringList& lines, const QString& name, const QString& fallback = {});
