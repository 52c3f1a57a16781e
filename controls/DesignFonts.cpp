/*
 * Maps the design's typeface names to a family installed on this machine: the family itself, else
 * the first installed metric-compatible face from a fixed table. The machine's family list is read
 * once and cached. DesignFont and UseInstalledFamilies both resolve names through InstalledFamily,
 * so a font built in code and a font set in a form end up with the same family.
 */
#include "controls/DesignFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

#include <array>

namespace {

struct TDesignFamily {
    const char* family;
    // As fontconfig's metric aliases prefer them.
    std::array<const char*, 4> standIns;
};

// Only these three families are mapped; any other name passes through InstalledFamily unchanged.
constexpr TDesignFamily DesignFamilies[] = {
    {"Arial", {"Arimo", "Liberation Sans", "Albany", "Albany AMT"}},
    {"Times New Roman", {"Tinos", "Liberation Serif", "Thorndale", "Thorndale AMT"}},
    {"Bookman Old Style", {"URW Bookman", "ITC Bookman", "Bookman URW", "URW Bookman L"}},
};

const QStringList& MachineFamilies()
{
    // Built on the first call and kept for the rest of the program, so fonts installed later are
    // not seen.
    static const QStringList families = [] {
        QStringList names = QFontDatabase::families();
        // A family that several foundries give is listed once for each, as "Family [foundry]".
        for (QString& name : names)
            name = name.section(QStringLiteral(" ["), 0, 0);
        return names;
    }();
    return families;
}

} // namespace

QString InstalledFamily(const QString& family, const QStringList& installedFamilies)
{
    // Case-insensitive, so a lower-case design name still matches its table entry and the
    // installed list.
    const auto installed = [&](const QString& name) { return installedFamilies.contains(name, Qt::CaseInsensitive); };
    for (const TDesignFamily& design : DesignFamilies) {
        if (family.compare(QLatin1String(design.family), Qt::CaseInsensitive) != 0)
            continue;
        if (installed(family))
            return family;
        for (const char* standIn : design.standIns)
            if (installed(QLatin1String(standIn)))
                return QLatin1String(standIn);
        // A design family with none of its faces installed keeps its own name.
        return family;
    }
    return family;
}

QString InstalledFamily(const QString& family)
{
    return InstalledFamily(family, MachineFamilies());
}

QFont DesignFont(const QString& family, int pixels, bool bold)
{
    QFont font(InstalledFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void UseInstalledFamilies(QWidget& window)
{
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // The window itself is included, not only its children.
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        // Only fonts set on the widget itself; an inherited font follows its parent once the
        // parent's font changes.
        if (!widget->testAttribute(Qt::WA_SetFont))
            continue;
        QFont font = widget->font();
        const QString family = InstalledFamily(font.family());
        // Skips setFont when the family is already the one to use.
        if (family == font.family())
            continue;
        font.setFamily(family);
        widget->setFont(font);
    }
}
