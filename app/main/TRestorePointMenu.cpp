/*
 * Rebuilds the menu each time it opens from the restore points stored for the connected ECU's
 * identification. Each item shows the point's time, its reason and how far it differs from the
 * values held now. Choosing an item runs Restore: it rereads the ECU, works out the changes,
 * previews them in a dialog and loads the point only when the dialog is accepted. On every way out
 * of Restore, the data refresher is set back to the enabled state it had before.
 */
#include "app/main/TRestorePointMenu.h"

#include "app/compare/ChangeTexts.h"
#include "app/TDialogs.h"
#include "app/compare/TLoadPreviewDialog.h"
#include "device/ConfigurationChanges.h"
#include "device/TSerialDataModule.h"
#include "link/TDataRefresher.h"
#include "platform/UserInterface.h"

namespace {

constexpr int TextErrorTitle = 96;
constexpr int TextRestorePoint = 227;
constexpr int TextAlreadyHeld = 229;
constexpr int TextLoadWrites = 230;
constexpr int TextCannotRead = 231;
constexpr int TextLinkLost = 232;
constexpr int TextTitle = 127;
constexpr int TextConnectFirst = 128;
constexpr int TextNoPoints = 129;
constexpr int TextSameAsEcu = 260;
constexpr int TextOneDiffers = 261;
constexpr int TextSomeDiffer = 262;
constexpr int TextPointUnreadable = 263;
constexpr int TextPointsUnreadable = 264;

// The word for what made a restore point.
int ReasonText(TRestoreReason reason)
{
    // Connect and Erase each have their own word. Load and any other value fall through to the
    // last one.
    switch (reason) {
    case TRestoreReason::Connect:
        return 130;
    case TRestoreReason::Erase:
        return 131;
    case TRestoreReason::Load:
        break;
    }
    return 132;
}

// "2026-12-12 23:05:09  erase": a menu item, in the current language.
QString PointTitle(const TSerialDataModule& table, const TRestorePoint& point)
{
    // Two spaces separate the time from the reason in a menu item.
    return QString::fromStdString(RestorePointTimeText(point) + "  "
                                  + table.Text(ReasonText(point.reason)));
}

// "2026-12-12 23:05:09 (erase)": the restore point in a sentence.
QString PointInText(const TSerialDataModule& table, const TRestorePoint& point)
{
    return QString::fromStdString(RestorePointTimeText(point) + " (" + table.Text(ReasonText(point.reason)) + ")");
}

} // namespace

TRestorePointMenu::TRestorePointMenu(TSerialDataModule& table, IDialogs& dialogs, QWidget* window)
    : QMenu(window), table_(table), dialogs_(dialogs), window_(window)
{
    setObjectName(QStringLiteral("MenuRestorePoints"));
    // Read when opened: a connect or a load since may have added one.
    connect(this, &QMenu::aboutToShow, this, &TRestorePointMenu::Rebuild);
    ApplyLanguage();
}

void TRestorePointMenu::ApplyLanguage()
{
    setTitle(QString::fromStdString(table_.Text(TextTitle)));
    Rebuild();
}

void TRestorePointMenu::Rebuild()
{
    clear();
    // With no link there is no identification to list points for, so only a disabled hint is
    // shown.
    if (!table_.LinkUp()) {
        addAction(QString::fromStdString(table_.Text(TextConnectFirst)))->setEnabled(false);
        return;
    }
    std::string why;
    const std::vector<TRestorePoint> points = table_.RestorePoints().List(table_.Identification(), &why);
    // A reason returned by List means the points could not be read. It is shown in a disabled item
    // instead of an empty list.
    if (!why.empty()) {
        addAction(Text(TextPointsUnreadable).arg(QString::fromStdString(why)))->setEnabled(false);
        return;
    }
    if (points.empty()) {
        addAction(QString::fromStdString(table_.Text(TextNoPoints)))->setEnabled(false);
        return;
    }
    // The point is copied into the lambda, so it stays valid after the local vector is gone.
    for (const TRestorePoint& point : points)
        connect(addAction(PointTitle(table_, point) + QStringLiteral("  \u2014  ") + Differences(point)), &QAction::triggered,
                this, [this, point] { Restore(point); });
}

QString TRestorePointMenu::Text(int n) const
{
    return QString::fromStdString(table_.Text(n));
}

// Every unit of a model shares its folder: the car's own points are those
// that differ little from what it holds.
QString TRestorePointMenu::Differences(const TRestorePoint& point) const
{
    std::vector<TConfigurationChange> changes;
    std::string why;
    // Compares the point with the values the table holds at the time the menu is built; Restore
    // reads the ECU again before its own comparison.
    if (!ConfigurationChanges(table_, point.path, changes, why))
        return Text(TextPointUnreadable);
    if (changes.empty())
        return Text(TextSameAsEcu);
    if (changes.size() == 1)
        return Text(TextOneDiffers);
    // For two or more differences, the count fills the text; three changes give it 3.
    return Text(TextSomeDiffer).arg(changes.size());
}

void TRestorePointMenu::Restore(const TRestorePoint& point)
{
    const std::string title = table_.Text(TextErrorTitle);
    TDataRefresher& refresher = table_.DataRefresher();
    // Each exit below sets the refresher back to this state, whatever the read or the dialog
    // changed.
    const bool wasEnabled = refresher.Enabled();
    // The values compared are the ECU's own, read now.
    if (!table_.ReadAllFromEcu()) {
        // A failed read shows a message only when the link was lost; any other failure returns
        // without one.
        if (table_.LinkLost())
            UserInterface().ShowMessage(table_.Text(TextLinkLost), title, TMessageIcon::Error);
        refresher.SetEnabled(wasEnabled);
        return;
    }
    std::vector<TConfigurationChange> changes;
    std::string why;
    // This comparison uses the values just read from the ECU, so the preview shows what loading
    // would write now.
    if (!ConfigurationChanges(table_, point.path, changes, why)) {
        UserInterface().ShowMessage(table_.Text(TextCannotRead) + " " + why, title, TMessageIcon::Error);
        refresher.SetEnabled(wasEnabled);
        return;
    }
    const QString when = PointInText(table_, point);
    // The dialog opens even with no changes, and then says that the ECU already holds the point.
    TLoadPreviewDialog dialog(window_, table_, ChangeTexts::Text(table_, TextRestorePoint),
                              ChangeTexts::Text(table_, changes.empty() ? TextAlreadyHeld : TextLoadWrites, when),
                              ChangeTexts::Text(table_, TextRestorePoint), changes);
    dialog.setObjectName(QStringLiteral("RestorePointDialog"));
    // The point is loaded only when the dialog is accepted; a cancel leaves the ECU as it was
    // read.
    if (dialogs_.Exec(dialog) == QDialog::Accepted)
        table_.LoadConfiguration(point.path);
    refresher.SetEnabled(wasEnabled);
}
