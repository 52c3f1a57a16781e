/*
 * Builds the about box from its designer form and shows the resource library's picture when one
 * comes back. It then fixes the box's size after scaling; the setters fill in its texts.
 */
#include "app/main/TAboutBox.h"

#include "app/Pictures.h"
#include "controls/Scaling.h"
#include "ui_TAboutBox.h"

// The about-box picture of the resource library.
constexpr std::uint32_t AboutPicture = 10004;

TAboutBox::TAboutBox(QWidget* parent, const TDynamicLibrary* resources)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui_(std::make_unique<Ui::TAboutBox>())
{
    ui_->setupUi(this);
    const QPixmap picture = LoadBitmapPixmap(resources, AboutPicture);
    // When no picture comes back, the image label keeps what the form gave it.
    if (!picture.isNull())
        ui_->AboutImage->setPixmap(picture);
    ScaleToScreen(this);
    // Fixed after scaling, so the scaled size is the one the box keeps.
    setFixedSize(size());
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::SetProductName(const QString& name)
{
    setWindowTitle(name);
    ui_->ProductName->setText(name);
}

void TAboutBox::SetVersion(const QString& version)
{
    ui_->Version->setText("Versione: " + QStringLiteral(" ") + version + " ");
}

void TAboutBox::SetDescription(const QString& text)
{
    ui_->Copyright->setText(text);
}
