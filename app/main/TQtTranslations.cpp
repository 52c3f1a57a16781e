/*
 * Keeps at most one Qt translator installed. It is owned through a unique pointer and replaced
 * when another language is asked for.
 */
#include "app/main/TQtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TQtTranslations::TQtTranslations() = default;

// The translator leaves the application as it is destroyed.
TQtTranslations::~TQtTranslations() = default;

bool TQtTranslations::Apply(const QString& language)
{
    // Asking again for the same language changes nothing. A failed language is not retried,
    // because it was stored before the load.
    if (language == language_)
        return translator_ != nullptr;
    language_ = language;
    // The old translator goes before the new one loads, so a failed load leaves Qt's own English
    // texts.
    translator_.reset();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return true;
}
