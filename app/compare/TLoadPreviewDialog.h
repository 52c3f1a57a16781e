// What loading a configuration (a restore point, a recent file) writes to the
// connected ECU, before it is written: each parameter by its caption, the
// ECU's value now, the value the load leaves and the unit; OK loads, Cancel
// leaves the ECU as it is.
#pragma once

#include "device/ConfigurationChanges.h"

#include <QDialog>

#include <vector>

class TSerialDataModule;

class TLoadPreviewDialog final : public QDialog {
    Q_OBJECT
public:
    // `loadedColumn` heads the column of the values the load leaves. Each row
    // holds its parameter's name as the data of its first column.
    TLoadPreviewDialog(QWidget* parent, const TSerialDataModule& table, const QString& title, const QString& heading,
                       const QString& loadedColumn, const std::vector<TConfigurationChange>& changes);
};
