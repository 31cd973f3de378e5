/*
 * Names a day's text file and lets the operator open one from the program's folder. The same base
 * text begins both the file name and the dialog's filter, so the dialog lists the files that
 * dailyFilePath names.
 */
#include "reader/link/DailyFile.h"

#include "platform/Ui.h"

#include <QDir>

QString dailyFilePath(const QString& folder, const QString& base, const QDate& day)
{
    return QDir(folder).filePath(base + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt"));
}

QString dailyFileFilter(const QString& base)
{
    return QStringLiteral("所有文件 (%1*.txt %1*.TXT)").arg(base);
}

void OpenLogInNotepad(Ui& ui, const QString& base)
{
    const QString path = ui.openFileName(QStringLiteral("打开文件"), ui.programFolder(), dailyFileFilter(base));
    // With no path chosen it ends quietly, without the error box.
    if (path.isEmpty()) return;
    int number = 0;
    QString text;
    if (!ui.openInEditor(path, &number, &text))
        ui.msgBox(QStringLiteral("打开文件时错误: ") + QString::number(number) + QLatin1Char(' ') + text, MsgIcon::None,
                  QStringLiteral("警告"));
}
