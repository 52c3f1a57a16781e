// Qt's own texts (standard buttons, file dialogs) in the program's language,
// from the translations that Qt ships.
#pragma once

#include <QString>

#include <memory>

class QTranslator;

class TQtTranslations {
public:
    TQtTranslations();
    ~TQtTranslations();
    TQtTranslations(const TQtTranslations&) = delete;
    TQtTranslations& operator=(const TQtTranslations&) = delete;

    // Installs Qt's translations for `language` ("it", "de") on the
    // application in place of the ones installed before. False when Qt has
    // none for it: Qt's texts are then its own English ones.
    bool Apply(const QString& language);

private:
    std::unique_ptr<QTranslator> translator_;
    QString language_;
};
