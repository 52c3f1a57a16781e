/*
 * Builds the shown texts of configuration changes from the table's language texts and its
 * parameter captions and value formatting, then joins them for the compare dialogs and messages.
 */
#include "app/compare/ChangeTexts.h"

#include "device/ParameterCaptions.h"
#include "device/TSerialDataModule.h"

namespace ChangeTexts {
namespace {

constexpr int TextEcuValue = 235;

} // namespace

QString Text(const TSerialDataModule& table, int n)
{
    return QString::fromStdString(table.Text(n));
}

QString Text(const TSerialDataModule& table, int n, const QString& argument)
{
    // Every %1 in the text is replaced, not just the first.
    return Text(table, n).replace(QStringLiteral("%1"), argument);
}

QString Caption(const TSerialDataModule& table, const TConfigurationChange& change)
{
    return QString::fromStdString(ParameterCaption(table, change.name));
}

QString Value(const TSerialDataModule& table, const TConfigurationChange& change, const TChangeValue& value)
{
    return QString::fromStdString(ParameterValueText(table, change.name, value));
}

QString Loaded(const TSerialDataModule& table, const TConfigurationChange& change)
{
    const QString loaded = Value(table, change, change.loaded);
    // Without a file value, the loaded value stands alone. Otherwise the file's value comes first,
    // and the loaded one goes into text 235 in brackets.
    if (change.file.Missing())
        return loaded;
    return Value(table, change, change.file) + QStringLiteral(" (") + Text(table, TextEcuValue, loaded)
           + QStringLiteral(")");
}

QString Lines(const TSerialDataModule& table, const std::vector<TConfigurationChange>& changes, const QString& other)
{
    QString lines;
    for (const TConfigurationChange& change : changes) {
        const QString unit = change.unit.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(change.unit);
        // Takes the file's value, or the loaded one when the file has none; an empty unit string
        // is left out together with its space.
        const TChangeValue& wanted = change.file.Missing() ? change.loaded : change.file;
        lines += QStringLiteral("\n") + Caption(table, change) + QStringLiteral(": ") + Value(table, change, wanted) + unit
                 + QStringLiteral(" (") + other + QStringLiteral(": ") + Value(table, change, change.current) + unit
                 + QStringLiteral(")");
    }
    return lines;
}

} // namespace ChangeTexts
