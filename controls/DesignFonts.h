// The design's typefaces are Windows fonts (Arial, Times New Roman, Bookman
// Old Style). Where one is not installed, fontconfig gives a metric-compatible
// face in its place; naming that face directly gives the same face and spares
// Qt's search through every installed font for a stand-in, which costs a few
// milliseconds per family before the first window is painted.
#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QWidget;

// The family to ask for in place of `family`: the design family itself when it
// is installed, else the first installed of its metric-compatible faces, in
// fontconfig's order of preference; `family` unchanged when none is installed
// or it is not a design family.
QString InstalledFamily(const QString& family, const QStringList& installedFamilies);
// The same against the fonts of this machine.
QString InstalledFamily(const QString& family);

// A bold font of the design `family`, `pixels` high.
QFont DesignFont(const QString& family, int pixels, bool bold = true);

// Gives every widget of `window` whose own font names a design family
// (from a .ui file) the installed family instead.
void UseInstalledFamilies(QWidget& window);
