/*
 * Sets up the vehicle configuration window and registers it with HostWindows under "TFormConfig"
 * while it exists. Its caption comes from the table's texts when the language is applied.
 */
#include "app/TFormConfig.h"

#include "app/Colors.h"
#include "controls/Scaling.h"
#include "device/TSerialDataModule.h"

// The window's caption: the main window's first command.
constexpr int TextCaption = 3;

TFormConfig::TFormConfig(QWidget* parent, TSerialDataModule& table) : QDialog(parent), table_(table)
{
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(QStringLiteral("Configurazione vettura"));
    resize(800, 600);
    SetBackground(*this, Qt::white);
    ScaleToScreen(this);
    registration_.emplace("TFormConfig", this);
}

TFormConfig::~TFormConfig()
{
    // The registration ends before the dialog's own teardown begins.
    registration_.reset();
}

void TFormConfig::ApplyLanguage()
{
    setWindowTitle(QString::fromStdString(table_.Text(TextCaption)));
}

LRESULT TFormConfig::Perform(unsigned, WPARAM, LPARAM)
{
    // Every message is accepted and answered with 0.
    return 0;
}
