// The main window's "Restore points" menu: the restore points of the connected
// ECU's model, the last made first, each with its date and time, what made it
// and how many values it holds otherwise than the ECU. Choosing one shows what
// loading it changes and loads it once that is confirmed.
#pragma once

#include "device/TRestorePoints.h"

#include <QMenu>

class IDialogs;
class TSerialDataModule;

class TRestorePointMenu final : public QMenu {
    Q_OBJECT
public:
    TRestorePointMenu(TSerialDataModule& table, IDialogs& dialogs, QWidget* window);

    // Lists the restore points of the ECU connected now.
    void Rebuild();
    // Its title and entries in the current language.
    void ApplyLanguage();
    // Shows what `point` changes and loads it when the user confirms.
    void Restore(const TRestorePoint& point);

private:
    QString Text(int n) const;
    QString Differences(const TRestorePoint& point) const;

    TSerialDataModule& table_;
    IDialogs& dialogs_;
    QWidget* window_;
};
