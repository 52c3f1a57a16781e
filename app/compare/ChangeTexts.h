// The texts of the dialogs that list what a load changes: each parameter by
// its caption in the configuration window, each value as the window shows
// it, all in the current language.
#pragma once

#include "device/ConfigurationChanges.h"

#include <QString>

class TSerialDataModule;

namespace ChangeTexts {

// Text `n` of the current language.
QString Text(const TSerialDataModule& table, int n);
// Text `n` with %1 replaced by `argument`.
QString Text(const TSerialDataModule& table, int n, const QString& argument);
QString Caption(const TSerialDataModule& table, const TConfigurationChange& change);
QString Value(const TSerialDataModule& table, const TConfigurationChange& change, const TChangeValue& value);
// The value a load leaves, after the file's own when that differs:
// "3000 (ECU: 2900)".
QString Loaded(const TSerialDataModule& table, const TConfigurationChange& change);
// One line per change for a message: "caption: file's unit (other: current unit)",
// `other` naming where the current value is.
QString Lines(const TSerialDataModule& table, const std::vector<TConfigurationChange>& changes, const QString& other);

} // namespace ChangeTexts
