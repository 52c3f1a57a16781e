// The main window's "Restore points" menu: the restore points of the connected
// ECU's model, the last made first, each with its date and time, what made it
// and how many values it holds otherwise than the ECU. Choosing one shows what
// loading it changes and loads it once that is confirmed.
#pragma once

#include "device/ConfigurationChanges.h"
#include "device/TRestorePoints.h"

#include <QDialog>
#include <QMenu>

#include <vector>

class IDialogs;
class QTreeWidget;
class TSerialDataModule;

// Each parameter that a restore point changes: its name, the ECU's value, the
// restore point's and the unit, with OK to load and Cancel to leave the ECU.
class TRestorePointDialog final : public QDialog {
    Q_OBJECT
public:
    TRestorePointDialog(QWidget* parent, const TRestorePoint& point, const std::vector<TConfigurationChange>& changes);

    QTreeWidget& Changes() const { return *changes_; }

private:
    QTreeWidget* changes_;
};

class TRestorePointMenu final : public QMenu {
    Q_OBJECT
public:
    TRestorePointMenu(TSerialDataModule& table, IDialogs& dialogs, QWidget* window);

    // Lists the restore points of the ECU connected now.
    void Rebuild();
    // Shows what `point` changes and loads it when the user confirms.
    void Restore(const TRestorePoint& point);

private:
    QString Text(int n) const;
    QString Differences(const TRestorePoint& point) const;

    TSerialDataModule& table_;
    IDialogs& dialogs_;
    QWidget* window_;
};
