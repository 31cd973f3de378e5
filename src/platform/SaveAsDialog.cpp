#include "platform/SaveAsDialog.h"

#include "platform/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString startFolder(Ui& ui)
{
    const QString winDir = ui.environment(QStringLiteral("winDir"));
    return winDir.isEmpty() ? QDir::homePath() : winDir;
}

}  // namespace

bool SaveAsDialog(Ui& ui, const QString& text, const QString& nameCaption, const QString& pathCaption)
{
    const QString title = QStringLiteral("Save As...");
    // Both cases of the extension, so files written here show on a case-sensitive file system.
    const QString path = ui.saveFileName(title, startFolder(ui), QStringLiteral("Text Files (*.TXT *.txt)"),
                                         QStringLiteral("TXT"));
    if (path.isEmpty()) return false;

    // Replaced whole or not at all: a failed write leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ui.msgBox(QStringLiteral("Error: %1 %2").arg(int(file.error())).arg(file.errorString()), MsgIcon::None,
                  QStringLiteral("mnuFileSaveAsDialog_Click"));
        return false;
    }
    const QFileInfo info(path);
    ui.msgBox(nameCaption + info.fileName() + QStringLiteral("\r\n") + pathCaption + info.absoluteFilePath(),
              MsgIcon::None, title);
    return true;
}
