/*
 * Installs Qt's base translation for Chinese (China), taken from Qt's translations folder, into
 * the running application.
 */
#include "mainwindow/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Kestrin {

void InstallQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // When loading fails, the translator is deleted and Qt's texts stay in English.
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace Kestrin
