// The about box: the program's name, its version and the resource library's
// picture.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}
class TDynamicLibrary;

class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    // `resources` is the resource library, or null when none is loaded.
    TAboutBox(QWidget* parent, const TDynamicLibrary* resources);
    ~TAboutBox() override;

    void SetProductName(const QString& name);
    void SetVersion(const QString& version);
    // The line under the version.
    void SetDescription(const QString& text);

    // Escape closes the box as OK does.
    void reject() override { accept(); }

private:
    std::unique_ptr<Ui::TAboutBox> ui_;
};
