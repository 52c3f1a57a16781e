/*
 * Keeps up to Kept absolute paths, newest first. The constructor reads them from the user's
 * settings once. Each Add or Remove writes every entry back through Store, which then rebuilds the
 * menu, and each item emits FileChosen with its path.
 */
#include "app/main/TRecentFilesMenu.h"

#include "device/TSerialDataModule.h"
#include "storage/TQorRegistryData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

namespace {

constexpr int TextTitle = 122;
constexpr int TextNoFiles = 123;

std::string EntryName(int index)
{
    // Entries are numbered from one: index 0 gives File1 and index 7 gives File8.
    return "File" + std::to_string(index + 1);
}

// One spelling per file, so that a file is listed once.
QString Absolute(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

} // namespace

TRecentFilesMenu::TRecentFilesMenu(QWidget* window)
    : QMenu(window), settings_(std::make_unique<TQorRegistryData>(nullptr))
{
    setObjectName(QStringLiteral("MenuRecentFiles"));
    settings_->SetKeyName("software\\qor srl\\VQP418\\Recent files");
    std::vector<std::string> lines;
    // Every entry name is set before loading so that each one can be read below. An entry that
    // stays empty is skipped, so gaps never become items.
    for (int i = 0; i < Kept; ++i)
        lines.push_back(EntryName(i) + "=");
    settings_->SetStringDataList(lines);
    settings_->LoadData();
    for (int i = 0; i < Kept; ++i) {
        const std::string stored = settings_->GetStringData(EntryName(i));
        if (!stored.empty())
            files_.append(QFile::decodeName(QByteArray::fromStdString(stored)));
    }
    Rebuild();
}

TRecentFilesMenu::~TRecentFilesMenu() = default;

void TRecentFilesMenu::ApplyLanguage(const TSerialDataModule& table)
{
    setTitle(QString::fromStdString(table.Text(TextTitle)));
    noFilesText_ = QString::fromStdString(table.Text(TextNoFiles));
    Rebuild();
}

void TRecentFilesMenu::Add(const QString& fileName)
{
    const QString file = Absolute(fileName);
    // Taking out an earlier copy first means a file that is already listed moves to the top
    // instead of appearing twice.
    files_.removeAll(file);
    files_.prepend(file);
    // With eight files listed, adding a ninth drops the oldest one from the end.
    while (files_.size() > Kept)
        files_.removeLast();
    Store();
}

void TRecentFilesMenu::Remove(const QString& fileName)
{
    files_.removeAll(Absolute(fileName));
    Store();
}

void TRecentFilesMenu::Store()
{
    std::vector<std::string> lines;
    // All Kept entries are written, and those past the list are emptied, so a shorter list leaves
    // no old path behind in the settings.
    for (int i = 0; i < Kept; ++i)
        lines.push_back(EntryName(i) + "="
                        + (i < files_.size() ? QFile::encodeName(files_[i]).toStdString() : std::string()));
    settings_->SetStringDataList(lines);
    // At once, so that another start of the program sees the list.
    settings_->SaveData();
    Rebuild();
}

void TRecentFilesMenu::Rebuild()
{
    clear();
    if (files_.isEmpty()) {
        // An empty list still shows one disabled item, with the text set by ApplyLanguage.
        addAction(noFilesText_)->setEnabled(false);
        return;
    }
    for (int i = 0; i < files_.size(); ++i) {
        const QString file = files_[i];
        // A "&" of the path is shown, not taken for a key.
        const QString shown = QDir::toNativeSeparators(file).replace('&', QStringLiteral("&&"));
        // Each item's accelerator is its position, so "&1" is the newest file.
        QAction* item = addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(shown));
        // The path is captured by value because every Rebuild clears the actions and makes new
        // ones.
        connect(item, &QAction::triggered, this, [this, file] { emit FileChosen(file); });
    }
}
