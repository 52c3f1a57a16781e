// The vehicle configuration window, opened from the main window with F1.
// The link library reaches it as "TFormConfig" for as long as it exists.
#pragma once

#include "platform/HostWindows.h"

#include <QDialog>

#include <optional>

class TSerialDataModule;

class TFormConfig final : public QDialog, public IMessageTarget {
    Q_OBJECT
public:
    TFormConfig(QWidget* parent, TSerialDataModule& table);
    ~TFormConfig() override;

    // Every interface text of this window.
    void ApplyLanguage();

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

private:
    TSerialDataModule& table_;
    std::optional<HostWindows::TRegistration> registration_;
};
