// The main window's "Recent files" menu: the configuration files saved or
// loaded last, newest first, kept in the user's settings so that they are
// there at the next start.
#pragma once

#include <QMenu>
#include <QStringList>

#include <memory>

class TQorRegistryData;
class TSerialDataModule;

class TRecentFilesMenu final : public QMenu {
    Q_OBJECT
public:
    static constexpr int Kept = 8;

    explicit TRecentFilesMenu(QWidget* window);
    ~TRecentFilesMenu() override;

    // Puts `fileName` first, stored at once.
    void Add(const QString& fileName);
    // Takes `fileName` off the list, stored at once.
    void Remove(const QString& fileName);
    // Newest first.
    const QStringList& Files() const { return files_; }
    // Its title and the words of an empty list in the current language.
    void ApplyLanguage(const TSerialDataModule& table);

signals:
    void FileChosen(const QString& fileName);

private:
    void Store();
    void Rebuild();

    std::unique_ptr<TQorRegistryData> settings_;
    QStringList files_;
    QString noFilesText_;
};
