#include "mainwindow/ApplicationSetup.h"

#include "widgets/Icons.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Kestrin {

void SetUpApplication()
{
    // No display name: Qt would append it to every window title, which already names Kestrin.
    QCoreApplication::setApplicationName(QStringLiteral("Kestrin"));
    InitIcons();
    InstallQtTranslations();
}

void InstallQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace Kestrin
