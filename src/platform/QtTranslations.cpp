#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    auto* translator = new QTranslator(&app);
    // "qt" gathers the catalogues of every Qt module; "qtbase" alone holds the widgets' texts.
    if (translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
        translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        app.installTranslator(translator);
        return translator;
    }
    delete translator;
    return nullptr;
}
