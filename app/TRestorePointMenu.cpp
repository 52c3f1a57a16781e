/*
 * Builds the restore-point menu from the connected ECU's list each time it opens. Each item shows
 * the point's time and reason and how many values differ from what the table holds now. Choosing a
 * point re-reads the ECU, shows the differences in a dialog, and loads the point's configuration
 * only when OK is pressed. Rebuild runs once at construction and again on every aboutToShow.
 * Restore sets the data refresher back to the enabled state it found, on every path out.
 */
#include "app/TRestorePointMenu.h"

#include "app/TDialogs.h"
#include "device/TSerialDataModule.h"
#include "link/TDataRefresher.h"
#include "platform/UserInterface.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Keys into the table's texts, read through Text.
constexpr int TextErrorTitle = 96;
constexpr int TextSameAsEcu = 260;
constexpr int TextOneDiffers = 261;
constexpr int TextSomeDiffer = 262;
constexpr int TextPointUnreadable = 263;
constexpr int TextPointsUnreadable = 264;

QString ReasonName(const TRestorePoint& point)
{
    // The view need not end in a null, so its length is passed along with the pointer.
    const std::string_view name = RestoreReasonName(point.reason);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// "2026-12-12 23:05:09  erase": a menu item.
QString PointTitle(const TRestorePoint& point)
{
    // Two spaces part the time from the reason; Rebuild appends a dash and the count of
    // differences.
    return QString::fromStdString(RestorePointTimeText(point)) + QStringLiteral("  ") + ReasonName(point);
}

// "2026-12-12 23:05:09 (erase)": the restore point in a sentence.
QString PointInText(const TRestorePoint& point)
{
    return QString::fromStdString(RestorePointTimeText(point)) + QStringLiteral(" (") + ReasonName(point)
           + QStringLiteral(")");
}

} // namespace

// The heading depends on whether anything differs; with no changes the tree stays hidden and only
// the heading and the buttons show.
TRestorePointDialog::TRestorePointDialog(QWidget* parent, const TRestorePoint& point,
                                         const std::vector<TConfigurationChange>& changes)
    : QDialog(parent), changes_(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("RestorePointDialog"));
    setWindowTitle(QStringLiteral("Restore point"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(changes.empty()
                                   ? QStringLiteral("The ECU already holds the configuration of the restore point of %1.")
                                         .arg(PointInText(point))
                                   : QStringLiteral("Loading the restore point of %1 writes these values to the ECU:")
                                         .arg(PointInText(point)),
                               this);
    heading->setObjectName(QStringLiteral("Heading"));
    heading->setWordWrap(true);
    layout->addWidget(heading);

    changes_->setObjectName(QStringLiteral("Changes"));
    changes_->setRootIsDecorated(false);
    changes_->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("ECU now"), QStringLiteral("Restore point"),
                               QStringLiteral("Unit")});
    // Each change becomes one row, created with the tree as its parent, in the order of changes.
    for (const TConfigurationChange& change : changes)
        new QTreeWidgetItem(changes_, {QString::fromStdString(change.name), QString::fromStdString(change.current),
                                       QString::fromStdString(change.loaded), QString::fromStdString(change.unit)});
    changes_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // An empty table would only show its header, so it is hidden when nothing changes.
    changes_->setVisible(!changes.empty());
    layout->addWidget(changes_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 400);
}

// window parents both the menu and each dialog that Restore opens.
TRestorePointMenu::TRestorePointMenu(TSerialDataModule& table, IDialogs& dialogs, QWidget* window)
    : QMenu(QStringLiteral("&Restore points"), window), table_(table), dialogs_(dialogs), window_(window)
{
    setObjectName(QStringLiteral("MenuRestorePoints"));
    // Read when opened: a connect or a load since may have added one.
    connect(this, &QMenu::aboutToShow, this, &TRestorePointMenu::Rebuild);
    // Built once here so the menu holds items before its first opening.
    Rebuild();
}

void TRestorePointMenu::Rebuild()
{
    // Every rebuild starts from an empty menu, so a point removed since the last opening
    // disappears.
    clear();
    // Without a link only a disabled hint is shown, and no restore points are read.
    if (!table_.LinkUp()) {
        addAction(QStringLiteral("Connect to the ECU to see its restore points"))->setEnabled(false);
        return;
    }
    std::string why;
    // List reports a failure through why; a non-empty why wins over any points returned.
    const std::vector<TRestorePoint> points = table_.RestorePoints().List(table_.Identification(), &why);
    if (!why.empty()) {
        addAction(Text(TextPointsUnreadable).arg(QString::fromStdString(why)))->setEnabled(false);
        return;
    }
    if (points.empty()) {
        addAction(QStringLiteral("No restore points of this ECU yet"))->setEnabled(false);
        return;
    }
    // The lambda holds its own copy of point, so the action still works after points goes out of
    // scope; Differences reads each point's file on every rebuild.
    for (const TRestorePoint& point : points)
        connect(addAction(PointTitle(point) + QStringLiteral("  \u2014  ") + Differences(point)), &QAction::triggered,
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
    // A point whose file cannot be compared shows the unreadable text instead of a count.
    if (!ConfigurationChanges(table_, point.path, changes, why))
        return Text(TextPointUnreadable);
    if (changes.empty())
        return Text(TextSameAsEcu);
    if (changes.size() == 1)
        return Text(TextOneDiffers);
    // Two or more differences put the count into the text through QString::arg.
    return Text(TextSomeDiffer).arg(changes.size());
}

void TRestorePointMenu::Restore(const TRestorePoint& point)
{
    // One title serves both error messages below.
    const std::string title = table_.Text(TextErrorTitle);
    TDataRefresher& refresher = table_.DataRefresher();
    // Every path out of this method sets the refresher back to this state.
    const bool wasEnabled = refresher.Enabled();
    // The values compared are the ECU's own, read now.
    if (!table_.ReadAllFromEcu()) {
        // A failed read with the link still up shows no message here.
        if (table_.LinkLost())
            UserInterface().ShowMessage("The link to the ECU was lost: the restore point was not loaded.", title,
                                        TMessageIcon::Error);
        refresher.SetEnabled(wasEnabled);
        return;
    }
    std::vector<TConfigurationChange> changes;
    std::string why;
    if (!ConfigurationChanges(table_, point.path, changes, why)) {
        UserInterface().ShowMessage("The restore point cannot be read: " + why, title, TMessageIcon::Error);
        refresher.SetEnabled(wasEnabled);
        return;
    }
    // The dialog is modal over window_ and is run through dialogs_; only Accepted loads the
    // point's file.
    TRestorePointDialog dialog(window_, point, changes);
    if (dialogs_.Exec(dialog) == QDialog::Accepted)
        table_.LoadConfiguration(point.path);
    refresher.SetEnabled(wasEnabled);
}
